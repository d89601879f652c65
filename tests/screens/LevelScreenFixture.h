#pragma once

#include "engine/AudioBackend.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlayerController.h"
#include "scenes/GameContent.h"
#include "scenes/SceneCatalog.h"
#include "screens/EndGameViewController.h"
#include "screens/IngameViewController.h"
#include "screens/ReviveViewController.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"
#include "tests/support/ClipRecorder.h"
#include "tests/support/GameFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumora
{

// The real "Ingame" scene with its screens and services, but with the ball put away, so only
// the test decides how the level ends. The level table is empty: no platform is needed to
// drive the level's state by hand.
class LevelScreenFixture : public GameFixture
{
  protected:
    ~LevelScreenFixture() override { world.SetAudioBackend(nullptr); }

    void StartLevel(float reviveWaitTime = 5.0f)
    {
        auto data = std::make_shared<Lumora::DesignerData>();
        data->ingameManager.reviveWaitTime = reviveWaitTime;
        Lumora::SceneCatalog::Register(world, std::make_shared<const Lumora::GameContent>(data));
        world.SetAudioBackend(&audio);
        LoadScene("Ingame");
        PlayerController::Instance()->GetGameObject().SetActive(false);
        Step(); // the level manager's first frame: the in-game screen shows and play starts
        ASSERT_EQ(Level().IngameState(), Lumora::Ingame_Playing);
    }

    IngameManager& Level() { return *IngameManager::Instance(); }
    Lumora::CoinManager& Coins() { return *Lumora::ServicesManager::Instance()->CoinManager(); }
    Lumora::RewardCoinManager& Rewards() { return *Lumora::ServicesManager::Instance()->RewardCoinManager(); }

    Engine::GameObject& IngameScreen() { return ViewManager::Instance()->IngameViewController()->GetGameObject(); }
    ReviveViewController& ReviveScreen() { return *IngameScreen().GetComponentInChildren<ReviveViewController>(); }
    EndGameViewController& EndGameScreen() { return *IngameScreen().GetComponentInChildren<EndGameViewController>(); }
    bool Shown(const ViewController& screen) const { return screen.GetGameObject().ActiveInHierarchy(); }

    // Steps frame by frame until the screen is on, so timings can be measured from that frame.
    void StepUntilShown(const ViewController& screen)
    {
        for (int i = 0; i < 60 && !Shown(screen); ++i)
        {
            Step();
        }
        ASSERT_TRUE(Shown(screen));
    }

    // Taps a button of a screen, found by the name it has in the layout.
    static void Tap(Engine::GameObject& root, const std::string& name)
    {
        Engine::GameObject* found = Find(root, name);
        ASSERT_NE(found, nullptr) << "no " << name;
        Engine::Button* button = found->GetComponent<Engine::Button>();
        ASSERT_NE(button, nullptr) << name << " is not a button";
        button->Click();
    }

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

    ClipRecorder audio;
};

} // namespace Lumora
