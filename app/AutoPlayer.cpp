#include "app/AutoPlayer.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/World.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PlayerController.h"

#include <cmath>

using namespace Engine;
using namespace Lumora;

namespace
{
// The platform the ball will land on next: the lowest one placed above its last landing.
const PlatformController* NextPlatform(const IngameManager& level, float targetY)
{
    const PlatformController* best = nullptr;
    float bestY = 0.0f;
    for (const PlatformController* p : level.ListPlatformControl())
    {
        if (!p->GetGameObject().ActiveInHierarchy())
        {
            continue;
        }
        const float y = p->GetTransform().Position().y;
        if (y > targetY + 0.5f && (best == nullptr || y < bestY))
        {
            best = p;
            bestY = y;
        }
    }
    return best;
}
} // namespace

void AutoPlayer::BeforeFrame(World& world)
{
    SteerBall(world);
    world.GetInput().SetPointer(held, finger.x, finger.y);
}

void AutoPlayer::SteerBall(World& world)
{
    const PlayerController* ball = PlayerController::Instance();
    const IngameManager* level = IngameManager::Instance();
    const Camera* camera = Camera::Main();
    if (ball == nullptr || level == nullptr || camera == nullptr || ball->PlayerState() != Player_Living)
    {
        held = false;
        return;
    }
    const float width = static_cast<float>(world.ScreenWidth());
    const float height = static_cast<float>(world.ScreenHeight());
    if (!held)
    {
        if (framesUntilPress > 0)
        {
            --framesUntilPress;
            return;
        }
        // Put the finger down in the middle of the screen; the first frame only sets where the
        // drag starts.
        held = true;
        finger = Vector2(width * 0.5f, height * 0.3f);
        return;
    }

    const Vector3 ballPosition = ball->GetTransform().Position();
    // The next platform only changes when the ball lands; the list of placed platforms grows
    // with the level, so it is searched once per landing, not every frame.
    if (ball->TargetY() != nextForTargetY || next == nullptr || !next->GetGameObject().ActiveInHierarchy())
    {
        next = NextPlatform(*level, ball->TargetY());
        nextForTargetY = ball->TargetY();
    }
    const float targetX = next != nullptr ? next->GetTransform().Position().x : ballPosition.x;

    // Wanted sideways speed of the ball, then the finger movement that gives it: the steering
    // pulls the ball by what the finger moved, scaled up, so moving the finger by the wanted
    // distance each frame (a firm, quick drag) brings the ball over the platform in time.
    const float dt = world.GetTime().DeltaTime();
    const float wantedSpeed = Mathf::Clamp((targetX - ballPosition.x) * 12.0f, -15.0f, 15.0f);
    const float fingerWorld = wantedSpeed * dt;
    const Vector3 a = camera->ScreenToWorldPoint(Vector3(0.0f, finger.y, 10.0f));
    const Vector3 b = camera->ScreenToWorldPoint(Vector3(100.0f, finger.y, 10.0f));
    const float pixelsPerUnit = 100.0f / std::max(1e-4f, b.x - a.x);
    finger.x += fingerWorld * pixelsPerUnit;

    // Near an edge a person lifts the finger and puts it down again in the middle.
    if (finger.x < width * 0.05f || finger.x > width * 0.95f)
    {
        held = false;
        framesUntilPress = 1;
    }
}
