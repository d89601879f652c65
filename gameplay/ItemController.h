#pragma once

#include "engine/Behaviour.h"
#include "engine/Quaternion.h"

namespace Engine
{
class Renderer;
}

namespace Lumora
{

// A coin: it spins at its own speed while it sits on a platform and, when the ball touches it,
// counts, sounds, sparkles and goes back to the pool.
class ItemController : public Engine::Behaviour
{
  public:
    void HandleCollidePlayer();
    void DisableObject();

    void SetRotatingSpeedRange(float minSpeed, float maxSpeed)
    {
        minRotatingSpeed = minSpeed;
        maxRotatingSpeed = maxSpeed;
    }
    void SetMeshRender(Engine::Renderer* renderer) { meshRender = renderer; }
    float RotatingSpeed() const { return rotatingSpeed; }

  protected:
    void Start() override;
    void Update() override;

  private:
    float minRotatingSpeed = 150.0f;
    float maxRotatingSpeed = 350.0f;
    Engine::Renderer* meshRender = nullptr;
    float rotatingSpeed = 0.0f;
    // The last frame's turn: frames of one length turn a coin by the same angle.
    float turnDegrees = 0.0f;
    Engine::Quaternion turn = Engine::Quaternion::Identity();
};

} // namespace Lumora
