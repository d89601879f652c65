/*
 * Reports the active scene to the view manager, dresses the title ball in the selected character's
 * mesh and material, then keeps it bouncing. Two routines hand over to each other: CRJumpUp lifts
 * the ball and ends by starting CRFallingDown, which starts CRJumpUp again on contact. They share
 * currentJumpVelocity and the ball's transforms, so only one may run at a time. SetCharacter has
 * to be called before Start for the ball to be dressed and moved.
 */
#include "screens/HomeManager.h"

#include "characters/CharacterContainer.h"
#include "characters/CharacterController.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/RoutineWait.h"
#include "engine/SceneSingleton.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "gameplay/EasyType.h"
#include "screens/ViewManager.h"
#include "services/ServicesManager.h"

#include <vector>

using namespace Engine;

namespace Lumora
{

namespace
{
thread_local SceneSingleton<HomeManager> instance;
}

HomeManager* HomeManager::Instance() { return instance.Get(); }

void HomeManager::Awake()
{
    // The older title manager is let finish its frame: in the game a scene change has destroyed
    // it before the new one wakes, so this only shows when a scene holds two.
    instance.Claim(*this, SceneSingleton<HomeManager>::Older::DestroyAtEndOfFrame);
}

void HomeManager::OnDestroy() { instance.Release(*this); }

void HomeManager::Start()
{
    Time::SetTargetFrameRate(60);
    if (ViewManager* views = ViewManager::Instance())
    {
        views->OnLoadingSceneDone(World::Current().ActiveScene().Name());
    }
    ApplyCharacterLook();
    // Neither routine tests characterTrans again, so this check is what keeps them off a null
    // pointer.
    if (characterTrans != nullptr)
    {
        StartCoroutine(CRJumpUp());
    }
}

void HomeManager::ApplyCharacterLook()
{
    ServicesManager* services = ServicesManager::Instance();
    const CharacterContainer* characters = services != nullptr ? services->CharacterContainer() : nullptr;
    if (characters == nullptr)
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
    // With no first character either, the ball keeps the look it already has.
    if (character == nullptr)
    {
        return;
    }
    // Mesh and material are copied separately, so a character that lacks one still passes on the
    // other.
    if (const MeshFilter* filter = character->GetMeshFilter(0); filter != nullptr && characterMeshFilter != nullptr)
    {
        characterMeshFilter->SetSharedMesh(filter->SharedMesh());
    }
    if (const MeshRenderer* renderer = character->GetMeshRender(0);
        renderer != nullptr && characterMeshRenderer != nullptr)
    {
        characterMeshRenderer->SetSharedMaterial(renderer->SharedMaterial());
    }
}

Routine HomeManager::CRJumpUp()
{
    Transform* spin = characterMeshRenderer != nullptr ? &characterMeshRenderer->GetTransform() : nullptr;
    float t = 0.0f;
    const float startY = characterTrans->Position().y;
    // The jump turns from the present rotation because a fall can end at any angle; a fixed start
    // would make the ball snap on landing.
    const Quaternion startQuater = spin != nullptr ? Quaternion::Euler(spin->LocalEulerAngles()) : Quaternion();
    const Quaternion endQuater = Quaternion::Euler(25.0f, 0.0f, 0.0f);
    while (t < JumpingTime)
    {
        t += Time::DeltaTime();
        const float e = EasyType::MatchedLerpType(LerpType::EaseOutCubic, t / JumpingTime);
        Vector3 p = characterTrans->Position();
        // JumpHeight is a world height, not a distance: from startY 1, an e of 0.5 gives y 3 and
        // an e of 1 gives y 5.
        p.y = Mathf::Lerp(startY, JumpHeight, e);
        characterTrans->SetPosition(p);
        if (spin != nullptr)
        {
            spin->SetLocalRotation(Quaternion::Lerp(startQuater, endQuater, e));
        }
        co_await WaitForNextFrame();
    }
    // This still holds the speed of the previous fall, and without the reset the next one would
    // begin at that speed.
    currentJumpVelocity = 0.0f;
    StartCoroutine(CRFallingDown());
}

Routine HomeManager::CRFallingDown()
{
    std::vector<Collider*> hits;
    Transform* spin = characterMeshRenderer != nullptr ? &characterMeshRenderer->GetTransform() : nullptr;
    while (true)
    {
        const float dt = Time::DeltaTime();
        // The same -60 is both the acceleration and the speed limit. With dt 0.02, the first frame
        // moves the ball by -0.012 and leaves a velocity of -1.2.
        const float g = fallDownVelocity;
        characterTrans->Translate(Vector3::Up() * (currentJumpVelocity * dt + 0.5f * g * dt * dt));
        if (currentJumpVelocity < g)
        {
            currentJumpVelocity = g;
        }
        else
        {
            currentJumpVelocity += g * dt;
        }
        if (spin != nullptr)
        {
            // Turning about the local x axis lowers the x Euler angle by the same amount, without
            // the jumps that re-reading Euler angles near 90 degrees would bring.
            spin->SetLocalRotation(
                (spin->LocalRotation() * Quaternion::AngleAxis(-200.0f * dt, Vector3::Right())).Normalized());
        }
        if (currentJumpVelocity < 0.0f)
        {
            // Half the drawn width: a ball 2 units wide is tested with radius 1.
            const float radius =
                characterMeshRenderer != nullptr ? characterMeshRenderer->WorldBounds().size.x / 2.0f : 0.5f;
            if (Physics::OverlapSphere(characterTrans->Position(), radius, Physics::AllLayers, hits) > 0)
            {
                // The fall must end as the jump starts, or both routines would move the ball in
                // the same frames.
                StartCoroutine(CRJumpUp());
                co_return;
            }
        }
        co_await WaitForNextFrame();
    }
}

} // namespace Lumora
