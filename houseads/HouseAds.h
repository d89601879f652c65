#pragma once

#include "houseads/AdNotificationThread.h"
#include "houseads/HouseAdStage.h"
#include "houseads/HousePrimaryAdNetwork.h"
#include "houseads/HouseSecondaryAdNetwork.h"

#include <cstdint>

namespace Lumora
{
class DesignerData;

// The two stand-in ad networks of a desktop or headless run, the stage they show their house ads
// on and the thread their notifications come from. The host calls Step once a frame, after the
// game's own step: the stage takes its input and moves on, loads answer, and every notification
// decided in the frame is sent before the next one begins.
class HouseAds
{
  public:
    HouseAds(const DesignerData& data, std::uint64_t seed, int screenWidth, int screenHeight);

    HousePrimaryAdNetwork& Primary() { return primary; }
    HouseSecondaryAdNetwork& Secondary() { return secondary; }
    HouseAdStage& Stage() { return stage; }
    bool FullScreenUp() const { return stage.FullScreenUp(); }

    void Step(float step);

  private:
    // Built in this order and taken down in the reverse: the networks use the stage and the
    // thread, and the thread sends what is left before the networks go.
    HouseAdStage stage;
    AdNotificationThread notifications;
    HousePrimaryAdNetwork primary;
    HouseSecondaryAdNetwork secondary;
};

} // namespace Lumora
