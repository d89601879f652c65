#pragma once

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "scenes/DesignerData.h"
#include "scenes/GameContent.h"
#include "scenes/HomeSceneBuilder.h"
#include "screens/DailyRewardViewController.h"
#include "screens/HomeViewController.h"
#include "screens/ViewManager.h"
#include "tests/support/GameFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumora
{

// The "Home" scene as the game builds it, with a nine-day reward table, and an empty "Loading"
// scene for the buttons that leave it.
class HomeSceneFixture : public GameFixture
{
  protected:
    static constexpr int DayCoins[9] = {50, 75, 100, 150, 200, 250, 300, 400, 500};

    HomeSceneFixture() : content(std::make_shared<Lumora::GameContent>(MakeData()))
    {
        world.RegisterScene("Home", [this](Engine::World& w) { Lumora::HomeSceneBuilder::Build(w, *content); });
        world.RegisterScene("Loading", [](Engine::World&) {});
    }

    static std::shared_ptr<const Lumora::DesignerData> MakeData()
    {
        auto data = std::make_shared<Lumora::DesignerData>();
        for (int i = 0; i < 9; ++i)
        {
            data->dailyRewards.emplace_back(static_cast<Lumora::DayItem>(i), DayCoins[i]);
        }
        return data;
    }

    // Loads the scene and runs its first frame, which shows the home screen.
    void EnterHome()
    {
        LoadScene("Home");
        Step();
    }

    HomeViewController& Home()
    {
        auto* home = dynamic_cast<HomeViewController*>(ViewManager::Instance()->HomeViewController());
        EXPECT_NE(home, nullptr);
        return *home;
    }
    const HomeViewController::Elements& Ui() { return Home().GetElements(); }
    DailyRewardViewController& Reward() { return *Ui().dailyRewardViewControl; }
    const DailyRewardViewController::Elements& RewardUi() { return Reward().GetElements(); }

    // Taps the middle of an element with the pointer, as a player would.
    void Tap(const Engine::RectTransform& rect)
    {
        const Engine::Vector2 at = rect.ScreenRect().Center();
        PressPointer(at.x, at.y);
        Step();
        ReleasePointer();
        Step();
    }
    void Tap(const Engine::GameObject& object) { Tap(*object.GetComponent<Engine::RectTransform>()); }
    void Tap(const Engine::Component& component) { Tap(component.GetGameObject()); }

    static Engine::Vector2 At(const Engine::RectTransform* rect) { return rect->AnchoredPosition(); }
    static Engine::Vector3 ScaleOf(const Engine::RectTransform* rect) { return rect->GetTransform().LocalScale(); }

    std::shared_ptr<Lumora::GameContent> content;
};

} // namespace Lumora
