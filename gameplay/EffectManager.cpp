/*
 * Serves each effect request from a list of instances, where an instance that is inactive in the
 * hierarchy is free to reuse. A request takes the first free one, or clones the template and adds
 * the clone to the list, so a list grows only when all its entries are busy. Particle effects are
 * switched off again by a coroutine on the manager, while circles are handed to their SpriteFader.
 */
#include "gameplay/EffectManager.h"

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/RoutineWait.h"
#include "engine/SceneSingleton.h"
#include "engine/World.h"
#include "gameplay/SpriteFader.h"

namespace Lumora
{

using namespace Engine;

namespace
{
thread_local SceneSingleton<EffectManager> instance;
}

EffectManager* EffectManager::Instance() { return instance.Get(); }

void EffectManager::Awake() { instance.Claim(*this); }

void EffectManager::OnDestroy() { instance.Release(*this); }

void EffectManager::PlayColorSplashEffect(const Vector3& position)
{
    PlayParticle(listColorSplashEffect, colorSplashEffectTemplate, position);
}

void EffectManager::PlayCollectCoinEffect(const Vector3& position)
{
    PlayParticle(listCollectCoinEffect, collectCoinEffectTemplate, position);
}

void EffectManager::PlayParticle(std::vector<ParticleSystem*>& list, const Prefab& effectTemplate,
                                 const Vector3& position)
{
    ParticleSystem* effect = nullptr;
    for (ParticleSystem* candidate : list)
    {
        if (!candidate->GetGameObject().ActiveInHierarchy())
        {
            effect = candidate;
            break;
        }
    }
    if (effect == nullptr)
    {
        if (!effectTemplate.IsSet())
        {
            return;
        }
        GameObject* clone = effectTemplate.Instantiate(position, Quaternion::Identity());
        // The clone joins the list inactive, so new and reused instances go through the same
        // positioning and activation below.
        clone->SetActive(false);
        effect = clone->GetComponent<ParticleSystem>();
        list.push_back(effect);
    }
    effect->GetTransform().SetPosition(position);
    effect->GetGameObject().SetActive(true);
    // Runs on the manager, so nothing that happens to the instance cuts it short.
    StartCoroutine(CRPlayParticle(effect));
}

Routine EffectManager::CRPlayParticle(ParticleSystem* effect)
{
    effect->Play();
    // Deactivation is what frees the instance, so a second request 1.5 seconds into this wait gets
    // a different one.
    co_await WaitForSeconds(2.0f);
    effect->GetGameObject().SetActive(false);
}

void EffectManager::PlayCircleFadeEffect(const Vector3& position, Transform& parent)
{
    SpriteFader* fader = nullptr;
    for (SpriteFader* candidate : listCircleFade)
    {
        if (!candidate->GetGameObject().ActiveInHierarchy())
        {
            fader = candidate;
            break;
        }
    }
    if (fader == nullptr)
    {
        if (!circleFadeEffectTemplate.IsSet())
        {
            return;
        }
        GameObject* clone = circleFadeEffectTemplate.Instantiate(position, Quaternion::Identity());
        clone->SetActive(false);
        fader = clone->GetComponent<SpriteFader>();
        listCircleFade.push_back(fader);
    }
    Transform& t = fader->GetTransform();
    t.SetPosition(position);
    fader->GetGameObject().SetActive(true);
    // Rides along with a sliding or dipping platform.
    t.SetParent(&parent, true);
    // Started last, when the circle is under its new parent: a reused circle still hangs under its
    // previous one until SetParent, and an inactive parent would keep it inactive.
    fader->StartFade();
}

} // namespace Lumora
