/*
 * Runs the ball as a loop of two coroutines: a timed jump to a given height ends by starting a
 * fall, and the fall either starts the next jump on meeting a platform or ends in death below the
 * view. The game state turning to playing starts the loop, also after a revive. Meanwhile Update
 * steers the same position sideways from the drag, so the jump must keep the x it finds. The
 * height of the last platform hit is remembered for both the next landing decision and a revive.
 */
#include "gameplay/PlayerController.h"

#include "characters/CharacterContainer.h"
#include "characters/CharacterController.h"
#include "engine/Camera.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/RoutineWait.h"
#include "engine/SceneSingleton.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "gameplay/EasyType.h"
#include "gameplay/GameTrace.h"
#include "gameplay/IngameManager.h"
#include "gameplay/ItemController.h"
#include "gameplay/PlatformCenterController.h"
#include "services/ServicesManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"

#include <cmath>

using namespace Engine;

namespace Lumora
{

thread_local Event<Lumora::PlayerState> PlayerController::PlayerStateChanged;

namespace
{
thread_local SceneSingleton<PlayerController> instance;

const char* PlayerStateName(Lumora::PlayerState state)
{
    switch (state)
    {
    case Player_Prepare:
        return "Player_Prepare";
    case Player_Living:
        return "Player_Living";
    case Player_Died:
        return "Player_Died";
    case Player_CompletedLevel:
        return "Player_CompletedLevel";
    }
    return "unknown";
}
} // namespace

PlayerController* PlayerController::Instance() { return instance.Get(); }

void PlayerController::Awake() { instance.Claim(*this); }

void PlayerController::OnDestroy() { instance.Release(*this); }

void PlayerController::OnEnable()
{
    // The handler captures this ball, so the subscription is keyed by it and OnDisable removes it
    // by the same key.
    IngameManager::GameStateChanged.Subscribe(this, [this](IngameState state) { GameManager_GameStateChanged(state); });
}

void PlayerController::OnDisable() { IngameManager::GameStateChanged.Unsubscribe(this); }

void PlayerController::SetPlayerState(Lumora::PlayerState state)
{
    // Setting the current state again raises no event, so listeners hear changes only. The new
    // state is stored before the event, so a handler that asks the ball for its state already gets
    // it.
    if (state == playerState)
    {
        return;
    }
    playerState = state;
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("ball_state", {{"state", std::string(PlayerStateName(state))}});
    }
    PlayerStateChanged.Raise(state);
}

void PlayerController::Start()
{
    SetPlayerState(Player_Prepare);
    ApplyCharacterLook();
}

void PlayerController::ApplyCharacterLook()
{
    ServicesManager* services = ServicesManager::Instance();
    CharacterContainer* characters = services != nullptr ? services->CharacterContainer() : nullptr;
    if (characters == nullptr || meshFilter == nullptr || meshRenderer == nullptr)
    {
        return;
    }
    // A stored number outside the catalogue (it may have shrunk since) is never used to read
    // it; the ball then wears the first character.
    const CharacterController* character = characters->CharacterAt(characters->SelectedCharacterIndex());
    if (character == nullptr)
    {
        character = characters->CharacterAt(0);
    }
    if (character == nullptr)
    {
        return;
    }
    // Mesh and material are taken over independently: a character that has only one of them leaves
    // the ball's other one as it was.
    if (const MeshFilter* filter = character->GetMeshFilter(0))
    {
        meshFilter->SetSharedMesh(filter->SharedMesh());
    }
    if (const MeshRenderer* renderer = character->GetMeshRender(0))
    {
        meshRenderer->SetSharedMaterial(renderer->SharedMaterial());
    }
}

// Only these two states concern the ball. Death travels the other way: the fall detects it and
// tells the level.
void PlayerController::GameManager_GameStateChanged(IngameState state)
{
    if (state == Ingame_Playing)
    {
        PlayerLiving();
    }
    else if (state == Ingame_CompletedLevel)
    {
        PlayerCompletedLevel();
    }
}

void PlayerController::PlayerLiving()
{
    SetPlayerState(Player_Living);
    IngameManager* level = IngameManager::Instance();
    if (level->IsRevived())
    {
        // A revived ball returns to x 0 at the height of the last platform it hit, upright. On a
        // first start the ball's own height takes that role until it lands.
        GetTransform().SetPosition(Vector3(0.0f, targetY, 0.0f));
        if (meshTrans != nullptr)
        {
            meshTrans->SetLocalRotation(Quaternion::Identity());
        }
    }
    else
    {
        targetY = GetTransform().Position().y;
    }
    StartCoroutine(CRJumpUp(level->GetHigherPlatformPoint() + 2.0f));
}

void PlayerController::PlayerCompletedLevel()
{
    SetPlayerState(Player_CompletedLevel);
    ServicesManager* services = ServicesManager::Instance();
    services->SoundManager()->PlayOneSound(services->SoundManager()->completedLevel);
    services->ShareManager()->CreateScreenshot();
}

void PlayerController::PlayerDied()
{
    SetPlayerState(Player_Died);
    ServicesManager* services = ServicesManager::Instance();
    services->SoundManager()->PlayOneSound(services->SoundManager()->levelFailed);
    services->ShareManager()->CreateScreenshot();
}

float PlayerController::FingerWorldX() const
{
    const Camera* camera = Camera::Main();
    if (camera == nullptr)
    {
        return 0.0f;
    }
    const Vector3 pointer = Input::MousePosition();
    return camera->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, 10.0f)).x;
}

void PlayerController::Update()
{
    if (playerState != Player_Living)
    {
        return;
    }
    // The press only records where the finger is, so the ball does not jump towards it; movement
    // needs a later frame with the button held.
    if (Input::GetMouseButtonDown(0))
    {
        firstX = FingerWorldX();
        return;
    }
    if (!Input::GetMouseButton(0))
    {
        return;
    }
    const float x = FingerWorldX();
    const float d = std::fabs(x - firstX);
    const Vector3 p = GetTransform().Position();
    // The drag since the last frame sets how far ahead the target lies: 0.1 units at the default
    // speed of 100 and a 0.02 s frame give 0.1 * 100 * 0.02 = 0.2. A resting finger gives 0, so
    // the target is the ball's own position.
    const float step = d * design.thresholdSpeed * Time::DeltaTime();
    const Vector3 target = x > firstX ? p + Vector3(step, 0.0f, 0.0f) : p - Vector3(step, 0.0f, 0.0f);
    GetTransform().SetPosition(Vector3::SmoothDamp(p, target, velocity, design.swipeSmoothTime, Time::DeltaTime()));
    // Moving the reference along makes the next frame measure only new finger movement, not the
    // whole drag.
    firstX = x;
}

Routine PlayerController::CRJumpUp(float endY)
{
    // Cleared once per jump, so a centre hit counts for the whole of the following fall, even if
    // the platform itself is met some frames later.
    isHitCenter = false;
    float t = 0.0f;
    const float jumpingTime = 0.35f;
    const float startY = GetTransform().Position().y;
    const Quaternion startQuater = meshTrans != nullptr ? meshTrans->LocalRotation() : Quaternion::Identity();
    const Quaternion endQuater = Quaternion::Euler(25.0f, 0.0f, 0.0f);
    while (t < jumpingTime)
    {
        t += Time::DeltaTime();
        const float e = EasyType::MatchedLerpType(LerpType::EaseOutCubic, t / jumpingTime);
        // The position is read afresh each frame and only y is replaced; a position kept from the
        // start would undo the steering done by Update.
        Vector3 p = GetTransform().Position();
        p.y = Mathf::Lerp(startY, endY, e);
        GetTransform().SetPosition(p);
        if (meshTrans != nullptr)
        {
            meshTrans->SetLocalRotation(Quaternion::Lerp(startQuater, endQuater, e));
        }
        co_await WaitForNextFrame();
    }
    currentJumpVelocity = 0.0f;
    StartCoroutine(CRFallingDown());
}

Routine PlayerController::CRFallingDown()
{
    // The first pass moves the ball before any view test; later passes test the position left by
    // the frame before.
    bool firstStep = true;
    while (true)
    {
        if (!firstStep)
        {
            const Camera* camera = Camera::Main();
            // Viewport y is 0 at the bottom edge, so the ball dies a fifth of the view's height
            // below it.
            if (camera != nullptr && camera->WorldToViewportPoint(GetTransform().Position()).y <= -0.2f)
            {
                PlayerDied();
                IngameManager::Instance()->HandlePlayerDied();
                co_return;
            }
        }
        firstStep = false;

        const float dt = Time::DeltaTime();
        // The one setting serves as both acceleration and speed limit. With -60 and 0.02 s frames
        // the first step moves 0.5 * -60 * 0.0004 = -0.012 and leaves a velocity of -1.2; the
        // limit is reached after about a second.
        const float g = design.fallDownVelocity;
        GetTransform().Translate(Vector3::Up() * (currentJumpVelocity * dt + 0.5f * g * dt * dt));
        if (currentJumpVelocity < g)
        {
            currentJumpVelocity = g;
        }
        else
        {
            currentJumpVelocity += g * dt;
        }
        if (meshTrans != nullptr)
        {
            // Spin about the ball's own x axis, backwards as it falls.
            meshTrans->SetLocalRotation(
                (meshTrans->LocalRotation() * Quaternion::AngleAxis(-200.0f * dt, Vector3::Right())).Normalized());
        }

        if (currentJumpVelocity < 0.0f)
        {
            const Vector3 center = GetTransform().Position();
            const float radius = meshRenderer != nullptr ? meshRenderer->WorldBounds().size.x / 2.0f : 0.5f;
            SoundManager* sound = ServicesManager::Instance()->SoundManager();

            if (Collider* hit = Physics::FirstOverlapSphere(center, radius, coinLayer))
            {
                if (ItemController* coin = hit->GetGameObject().GetComponent<ItemController>())
                {
                    coin->HandleCollidePlayer();
                }
            }
            // The centre must be probed before the platform, because the platform branch reads
            // isHitCenter and then ends the fall.
            if (Collider* hit = Physics::FirstOverlapSphere(center, radius, centerPlatformLayer))
            {
                isHitCenter = true;
                if (PlatformCenterController* centre = hit->GetGameObject().GetComponent<PlatformCenterController>())
                {
                    centre->HandleCollidePlayer();
                }
                const int count = static_cast<int>(sound->bounces.size());
                if (count > 0)
                {
                    sound->PlayOneSound(sound->bounces[static_cast<size_t>(bounceIndex)]);
                    // The index climbs by one per centre hit and stays on the last sound: with
                    // four sounds it runs 0, 1, 2, 3, 3. With one sound it stays 0.
                    bounceIndex = bounceIndex + 1 < count - 1 ? bounceIndex + 1 : count - 1;
                }
            }
            if (Collider* hit = Physics::FirstOverlapSphere(center, radius, platformLayer))
            {
                // Missing the centre restarts the rising series and plays its first sound. After a
                // centre hit the sound has already been played above.
                if (!isHitCenter)
                {
                    bounceIndex = 0;
                    if (!sound->bounces.empty())
                    {
                        sound->PlayOneSound(sound->bounces.front());
                    }
                }
                targetY = hit->GetGameObject().GetTransform().Position().y;
                IngameManager* level = IngameManager::Instance();
                float endY;
                if (level->IsHighestPoint(targetY))
                {
                    endY = targetY + 5.0f;
                    // The ball goes on bouncing on the top platform, so this check keeps later
                    // landings from completing the level again once the state has changed.
                    if (playerState == Player_Living)
                    {
                        level->CompletedLevel();
                    }
                }
                else
                {
                    endY = level->GetHigherPlatformPoint() + 2.0f;
                }
                level->BounceTheClosestPlatform();
                // The fall ends as it starts the jump, so the two coroutines do not both drive the
                // height.
                StartCoroutine(CRJumpUp(endY));
                co_return;
            }
        }
        co_await WaitForNextFrame();
    }
}

} // namespace Lumora
