/*
 * Spins a coin each frame and turns a touch by the ball into a counted coin, a sound, an effect
 * and a trace record. HandleCollidePlayer ends in DisableObject, which PlatformController also
 * calls for coins still on a platform that leaves play. Both ways out therefore detach and
 * deactivate the coin alike.
 */
#include "gameplay/ItemController.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "gameplay/EffectManager.h"
#include "gameplay/GameTrace.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"

namespace Lumora
{

using namespace Engine;

void ItemController::Start()
{
    // Drawn once: a coin keeps its speed when the pool hands it out again.
    rotatingSpeed = Random::Range(minRotatingSpeed, maxRotatingSpeed);
}

void ItemController::Update()
{
    // At 200 degrees per second a 0.02 s frame turns the coin by 4 degrees. The quaternion is
    // rebuilt when that angle changes; the starting pair, 0 degrees and identity, already agrees.
    const float degrees = rotatingSpeed * Time::DeltaTime();
    if (degrees != turnDegrees)
    {
        turnDegrees = degrees;
        turn = Quaternion::AngleAxis(degrees, Vector3::Up());
    }
    GetTransform().Rotate(turn);
}

void ItemController::HandleCollidePlayer()
{
    ServicesManager* services = ServicesManager::Instance();
    services->CoinManager()->AddCollectedCoins(1);
    services->SoundManager()->PlayOneSound(services->SoundManager()->collectCoin);
    // Without a renderer the height is 0 and the effect plays at the coin's own position.
    const float height = meshRender != nullptr ? meshRender->WorldBounds().size.y : 0.0f;
    const Vector3 at = GetTransform().Position() + GetTransform().Up() * (height / 2.0f);
    if (EffectManager* effects = EffectManager::Instance())
    {
        effects->PlayCollectCoinEffect(at);
    }
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("coin_collected", {{"x", static_cast<double>(at.x)},
                                           {"y", static_cast<double>(at.y)},
                                           {"collected", services->CoinManager()->CollectedCoins()}});
    }
    DisableObject();
}

void ItemController::DisableObject()
{
    // Detached before it is switched off, so a reused platform does not bring this coin back as a
    // child.
    GetTransform().SetParent(nullptr, true);
    GetGameObject().SetActive(false);
}

} // namespace Lumora
