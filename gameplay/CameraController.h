#pragma once

#include "engine/Behaviour.h"
#include "engine/Vector3.h"

namespace Lumora
{

// Lifts the camera after each landing on a higher platform so the ball keeps its place on
// screen, drifting toward the ball's x while it climbs. It never moves down, which is what lets
// a ball that misses a platform drop out of view.
class CameraController : public Engine::Behaviour
{
  public:
    static CameraController* Instance();
    void SetSmoothTime(float seconds) { smoothTime = seconds; }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

  private:
    float smoothTime = 0.2f;
    Engine::Vector3 velocity;
    float originalDistance = 0.0f;
};

} // namespace Lumora
