#pragma once

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "gameplay/LerpType.h"
#include "gameplay/PlatformSize.h"
#include "gameplay/PlatformType.h"

#include <vector>

namespace Engine
{
class Renderer;
}

namespace Lumora
{
class PlatformActionData;
class PlatformColorsConfig;

class PlatformInnerController;

// The body of a pooled platform: it takes its colours, may slide between two corners, carries
// coins, dips when landed on and cross-fades when the column changes colour.
class PlatformController : public Engine::Behaviour
{
  public:
    Lumora::PlatformType PlatformType() const { return platformType; }
    Lumora::PlatformSize PlatformSize() const { return platformSize; }

    void SetupColor(const Lumora::PlatformColorsConfig& colorsConfig);
    void SetupPlatformData(const Lumora::PlatformActionData& data);
    void CreateCoin(int coinNumber);
    void Bounce();
    void ChangeColor(const Lumora::PlatformColorsConfig& colorsConfig);
    void DisableObject();
    // Adds `count` unstarted colour fades of the platform and of its inner part to `into`: held
    // and then dropped, their frames wait in the routine pool for fades that run at once.
    void MakeUnstartedColourFades(std::vector<Engine::Routine>& into, int count);

    // Template set-up.
    void SetShape(Lumora::PlatformType type, Lumora::PlatformSize size)
    {
        platformType = type;
        platformSize = size;
    }
    void SetMeshRenderer(Engine::Renderer* renderer) { meshRenderer = renderer; }
    void SetPlatformInnerControl(PlatformInnerController* inner) { platformInnerControl = inner; }

    // Whether a slide is running (for tests and the trace).
    bool IsMoving() const { return isMoving; }
    // Most coins a platform of this size carries.
    static int MaxCoins(Lumora::PlatformSize size);

  private:
    float BodyHeight() const;
    Engine::Routine CRMoving(float leftCorner, float rightCorner, float movingSpeed, Lumora::LerpType lerpType);
    Engine::Routine CRBouncing();
    Engine::Routine CRChangingColor(Engine::Color newColor);

    Lumora::PlatformType platformType = Lumora::PlatformType::SQUARE;
    Lumora::PlatformSize platformSize = Lumora::PlatformSize::SMALL;
    Engine::Renderer* meshRenderer = nullptr;
    PlatformInnerController* platformInnerControl = nullptr;
    bool isMoving = false;
};

} // namespace Lumora
