#pragma once

#include "characters/CharacterContainer.h"
#include "characters/CharacterController.h"
#include "characters/CharacterManager.h"
#include "engine/AudioBackend.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "scenes/CharacterData.h"
#include "scenes/GameContent.h"
#include "scenes/SceneCatalog.h"
#include "screens/CharacterItemController.h"
#include "screens/CharacterViewController.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "tests/support/ClipRecorder.h"
#include "tests/support/GameFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumora
{

// The real "Character" scene (with the registry, the screen manager and the "Loading" scene of
// the game) over a catalogue the test chooses. "Home" is a bare scene here, so a test can see
// that it was reached without depending on the title screen.
class CharacterSceneFixture : public GameFixture
{
  protected:
    ~CharacterSceneFixture() override { world.SetAudioBackend(nullptr); }

    static Lumora::CharacterData
    Character(const std::string& name, int price,
              Lumora::CharacterData::MeshKind mesh = Lumora::CharacterData::MeshKind::Sphere)
    {
        Lumora::CharacterData c;
        c.characterName = name;
        c.characterPrice = price;
        c.color = Engine::Color(0.2f, 0.6f, 0.9f, 1.0f);
        c.mesh = mesh;
        return c;
    }

    // Five characters: the first free, the others priced 50 to 400.
    static std::vector<Lumora::CharacterData> FiveCharacters()
    {
        return {Character("Classic", 0), Character("Sunny", 50), Character("Mint", 100), Character("Coral", 200),
                Character("Saturn", 400, Lumora::CharacterData::MeshKind::Ringed)};
    }

    void RegisterScenes(std::vector<Lumora::CharacterData> characters)
    {
        auto data = std::make_shared<Lumora::DesignerData>();
        data->characters = std::move(characters);
        Lumora::SceneCatalog::Register(world, std::make_shared<const Lumora::GameContent>(data));
        world.RegisterScene("Home", [](Engine::World& w) { w.CreateGameObject("HomeStandIn"); });
        world.SetAudioBackend(&audio);
    }

    // Opens the scene and runs its first frame: the models are cloned and the screen filled.
    void OpenCharacterScene(std::vector<Lumora::CharacterData> characters = FiveCharacters())
    {
        RegisterScenes(std::move(characters));
        LoadScene("Character");
        Step();
    }

    CharacterManager& Manager() { return *CharacterManager::Instance(); }
    CharacterContainer& Catalogue() { return *Lumora::ServicesManager::Instance()->CharacterContainer(); }
    CharacterViewController& Screen()
    {
        return *dynamic_cast<CharacterViewController*>(ViewManager::Instance()->CharacterViewController());
    }
    CharacterItemController& Item(const std::string& name) { return *Screen().ItemOf(name); }

    // The number of each active model clone.
    std::vector<int> ShownModels()
    {
        std::vector<int> shown;
        for (const CharacterController* c : Manager().ListCharacterControl())
        {
            if (c->GetGameObject().ActiveSelf())
            {
                shown.push_back(c->SequenceNumber());
            }
        }
        return shown;
    }

    Engine::GameObject& ScreenPart(const std::string& name) { return *Find(Screen().GetGameObject(), name); }
    bool IsOn(const std::string& name) { return ScreenPart(name).ActiveSelf(); }
    void Tap(const std::string& name) { ScreenPart(name).GetComponent<Engine::Button>()->Click(); }

    static Engine::GameObject* Find(Engine::GameObject& root, const std::string& name)
    {
        if (root.Name() == name)
        {
            return &root;
        }
        Engine::Transform& t = root.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i)
        {
            if (Engine::GameObject* found = Find(t.GetChild(i)->GetGameObject(), name))
            {
                return found;
            }
        }
        return nullptr;
    }

    void SetCoins(int coins) { world.Settings().SetInt("TOTALCOINS", coins); }
    int Coins() { return world.Settings().GetInt("TOTALCOINS", 0); }
    // What the balance on screen reads while a charge is counted off.
    int ShownCoins() { return ServicesManager::Instance()->CoinManager()->ShownTotalCoins(); }

    ClipRecorder audio;
};

} // namespace Lumora
