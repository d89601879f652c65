/*
 * Builds the tree of long-lived services under one registry object, unless a registry already
 * exists. Services are added, given settings or clips where they take them, and noted in a
 * References struct that goes to the registry at the very end. Components wake only at the end of
 * the scene's build, so what is set here is in place before a service starts work.
 */
#include "scenes/ServicesBuilder.h"

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/PlacementAdController.h"
#include "characters/CharacterContainer.h"
#include "characters/CharacterController.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "scenes/CharacterTemplateBuilder.h"
#include "scenes/GameContent.h"
#include "services/CoinManager.h"
#include "services/DailyRewardManager.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"

using namespace Engine;

namespace Lumora
{

namespace
{
// Puts one service on its own object, parented to `registry`, so that it hangs in that object's
// tree. The two ad controllers pass the ad object as the parent instead.
template <class T> T* AddService(World& world, GameObject& registry, const char* name)
{
    GameObject* object = world.CreateGameObject(name, &registry.GetTransform());
    return object->AddComponent<T>();
}

} // namespace

void ServicesBuilder::Build(World& world, const GameContent& content)
{
    // The registry of an earlier scene lives on, and this scene's copy would only remove itself
    // with all its services on waking (at the end of the scene's build): it is not built.
    if (ServicesManager::Instance() != nullptr)
    {
        return;
    }
    GameObject* registry = world.CreateGameObject("ServicesManager");
    ServicesManager* services = registry->AddComponent<ServicesManager>();

    ServicesManager::References refs;
    refs.coinManager = AddService<CoinManager>(world, *registry, "CoinManager");

    // Built by hand rather than through AddService because the same object also carries two audio
    // sources, one for effects and one for music.
    GameObject* soundObject = world.CreateGameObject("SoundManager", &registry->GetTransform());
    SoundManager* sound = soundObject->AddComponent<SoundManager>();
    AudioSource* effects = soundObject->AddComponent<AudioSource>();
    AudioSource* music = soundObject->AddComponent<AudioSource>();
    sound->SetSources(effects, music);
    sound->button = SoundClip(content.Clip("button"));
    // The clip names count from 1 while the list counts from 0: bounce_1 is pushed first and
    // bounce_6 last.
    for (int i = 1; i <= 6; ++i)
    {
        sound->bounces.push_back(SoundClip(content.Clip("bounce_" + std::to_string(i))));
    }
    sound->collectCoin = SoundClip(content.Clip("collect_coin"));
    sound->changeColor = SoundClip(content.Clip("change_color"));
    sound->completedLevel = SoundClip(content.Clip("completed_level"));
    sound->levelFailed = SoundClip(content.Clip("level_failed"));
    sound->rewarded = SoundClip(content.Clip("rewarded"));
    sound->tick = SoundClip(content.Clip("tick"));
    sound->unlock = SoundClip(content.Clip("unlock"));
    refs.soundManager = sound;

    refs.shareManager = AddService<ShareManager>(world, *registry, "ShareManager");
    refs.shareManager->SetSettings(content.Data().share);
    // The ad orchestration carries its two network controllers, and their settings are in
    // place before they wake and set their SDKs up.
    AdManager* ads = AddService<AdManager>(world, *registry, "AdManager");
    ads->SetSettings(content.Data().adManager);
    // Both controllers become children of the ad object, not of the registry, so they sit one
    // level deeper in the tree.
    GameObject& adObject = ads->GetGameObject();
    AdmobController* admob = AddService<AdmobController>(world, adObject, "AdmobController");
    admob->SetSettings(content.Data().admobController);
    PlacementAdController* placement = AddService<PlacementAdController>(world, adObject, "PlacementAdController");
    placement->SetSettings(content.Data().placementAdController);
    ads->SetControllers(admob, placement);
    refs.adManager = ads;
    refs.rewardCoinManager = AddService<RewardCoinManager>(world, *registry, "RewardCoinManager");

    GameObject* catalogue = world.CreateGameObject("CharacterContainer", &registry->GetTransform());
    CharacterContainer* characters = catalogue->AddComponent<CharacterContainer>();
    // The catalogue object is passed in, so it must exist before the character controls are built.
    characters->SetCharacterControls(CharacterTemplateBuilder::Build(world, *catalogue, content));
    refs.characterContainer = characters;

    DailyRewardManager* dailyRewards = AddService<DailyRewardManager>(world, *registry, "DailyRewardManager");
    dailyRewards->SetDailyRewardItems(content.Data().dailyRewards);
    refs.dailyRewardManager = dailyRewards;

    // Comes last because refs is filled step by step above; handing it over earlier could leave
    // the registry with services missing.
    services->SetReferences(refs);
}

} // namespace Lumora
