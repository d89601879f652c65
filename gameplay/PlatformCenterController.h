#pragma once

#include "engine/Behaviour.h"

namespace Engine
{
class Renderer;
class Collider;
} // namespace Engine

namespace Lumora
{

// The bull's-eye of a platform: when the ball lands on it, it splashes, grows and fades out;
// it is restored whenever its platform goes back to the pool.
class PlatformCenterController : public Engine::Behaviour
{
  public:
    void HandleCollidePlayer();

    void SetMeshRenderer(Engine::Renderer* renderer) { meshRenderer = renderer; }
    void SetMeshCollider(Engine::Collider* collider) { meshCollider = collider; }

  protected:
    void OnDisable() override;

  private:
    Engine::Renderer& MeshRenderer();
    Engine::Collider& MeshCollider();
    Engine::Routine CRFadingAndScale();

    Engine::Renderer* meshRenderer = nullptr;
    Engine::Collider* meshCollider = nullptr;
};

} // namespace Lumora
