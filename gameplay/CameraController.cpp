/*
 * Start records how far the camera sits above the ball, and Update, while the ball is living,
 * eases the camera up until it is that far above TargetY. The velocity field carries the smoothing
 * state from one frame to the next.
 */
#include "gameplay/CameraController.h"

#include "engine/GameObject.h"
#include "engine/SceneSingleton.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "gameplay/PlayerController.h"

using namespace Engine;

namespace Lumora
{

namespace
{
thread_local SceneSingleton<CameraController> instance;
}

CameraController* CameraController::Instance() { return instance.Get(); }

void CameraController::Awake() { instance.Claim(*this); }

void CameraController::OnDestroy() { instance.Release(*this); }

void CameraController::Start()
{
    if (PlayerController* ball = PlayerController::Instance())
    {
        originalDistance = GetTransform().Position().y - ball->GetTransform().Position().y;
    }
}

void CameraController::Update()
{
    PlayerController* ball = PlayerController::Instance();
    if (ball == nullptr || ball->PlayerState() != Player_Living)
    {
        return;
    }
    const Vector3 position = GetTransform().Position();
    const float d = position.y - ball->TargetY();
    // With originalDistance 4 and TargetY 10, a camera at y 12 gives d = 2 and heads for y 14.
    if (d < originalDistance)
    {
        const Vector3 target(ball->GetTransform().Position().x, ball->TargetY() + originalDistance, position.z);
        GetTransform().SetPosition(Vector3::SmoothDamp(position, target, velocity, smoothTime, Time::DeltaTime()));
    }
}

} // namespace Lumora
