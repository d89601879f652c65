#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Vector3.h"

namespace Engine
{
class GameObject;
} // namespace Engine

namespace Lumora
{

// An invisible box that rides below the platforms the ball is using. Each platform that enters
// it goes back to the pool with its coins, and the level manager places the next platform of
// the plan at the top. One platform per frame.
class ObjectResetter : public Engine::Behaviour
{
  public:
    void SetPlatformLayer(int layerMask) { platformLayer = layerMask; }
    const Engine::Vector3& HalfExtents() const { return halfExtents; }

  protected:
    void Update() override;

  private:
    int platformLayer = 0;
    Engine::Ref<Engine::GameObject> currentPlatform;
    Engine::Vector3 halfExtents{50.0f, 5.0f, 50.0f};
};

} // namespace Lumora
