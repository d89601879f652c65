/*
 * Declares the manager that plays effects at a given position. Each effect pairs a template with a
 * list of the instances cloned from it, and the public Play methods choose the pair. SetTemplates
 * has to run before the first request, because an effect with neither a free instance nor a
 * template is silently skipped.
 */
#pragma once

#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "engine/Vector3.h"

#include <vector>

namespace Engine
{
class ParticleSystem;
class Transform;
} // namespace Engine

namespace Lumora
{

class SpriteFader;

// Plays the level's one-shot effects from pools of reusable instances: the splash of a centre
// hit, the sparkle of a collected coin and the circle of a landing.
class EffectManager : public Engine::Behaviour
{
  public:
    static EffectManager* Instance();

    void PlayColorSplashEffect(const Engine::Vector3& position);
    void PlayCollectCoinEffect(const Engine::Vector3& position);
    void PlayCircleFadeEffect(const Engine::Vector3& position, Engine::Transform& parent);

    // Replacing a template affects later clones only; instances already in the lists stay there
    // and are reused.
    void SetTemplates(Engine::Prefab colorSplash, Engine::Prefab collectCoin, Engine::Prefab circleFade)
    {
        colorSplashEffectTemplate = std::move(colorSplash);
        collectCoinEffectTemplate = std::move(collectCoin);
        circleFadeEffectTemplate = std::move(circleFade);
    }

    // The lists hold idle instances as well as playing ones, and the returned reference follows
    // later growth.
    const std::vector<Engine::ParticleSystem*>& ListColorSplashEffect() const { return listColorSplashEffect; }
    const std::vector<Engine::ParticleSystem*>& ListCollectCoinEffect() const { return listCollectCoinEffect; }
    const std::vector<SpriteFader*>& ListCircleFade() const { return listCircleFade; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void PlayParticle(std::vector<Engine::ParticleSystem*>& list, const Engine::Prefab& effectTemplate,
                      const Engine::Vector3& position);
    Engine::Routine CRPlayParticle(Engine::ParticleSystem* effect);

    Engine::Prefab colorSplashEffectTemplate;
    Engine::Prefab collectCoinEffectTemplate;
    Engine::Prefab circleFadeEffectTemplate;
    std::vector<Engine::ParticleSystem*> listColorSplashEffect;
    std::vector<Engine::ParticleSystem*> listCollectCoinEffect;
    std::vector<SpriteFader*> listCircleFade;
};

} // namespace Lumora
