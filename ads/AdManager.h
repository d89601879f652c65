#pragma once

#include "engine/Behaviour.h"

namespace Lumora
{

// Decides when which advertisement is shown and through which network. With no network
// configured every ad simply reports not ready, which is what the level asks about.
class AdManager : public Engine::Behaviour
{
  public:
    bool IsRewardedVideoAdReady() const;
    void ShowRewardedVideoAd();
};

} // namespace Lumora
