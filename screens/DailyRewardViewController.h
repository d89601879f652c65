#pragma once

#include "screens/ViewController.h"

#include <vector>

namespace Engine
{
class Button;
class GameObject;
class RectTransform;
class UiText;
} // namespace Engine

namespace Lumora
{

class DailyRewardItemController;

// The daily reward panel over the home screen: a calendar of days claimed strictly in order,
// each one 24 hours after the one before, the claim button (a countdown while the day is not
// due), a free-coins offer for a rewarded video and a close button.
class DailyRewardViewController : public ViewController
{
  public:
    struct Elements
    {
        Engine::RectTransform* dailyRewardPanelTrans = nullptr;
        Engine::GameObject* blackPanel = nullptr;
        Engine::UiText* nextRewardCoinTxt = nullptr;
        Engine::Button* claimBtn = nullptr;
        Engine::UiText* claimTxt = nullptr;
        Engine::GameObject* freeCoinsBtn = nullptr;
        std::vector<DailyRewardItemController*> dailyRewardItemControls;
    };
    void SetElements(Elements value) { ui = std::move(value); }
    const Elements& GetElements() const { return ui; }

    void OnShow() override;
    void ClaimBtn();
    void FreeCoinsBtn();
    void CloseBtn();

    bool IsRewardAvailable() const { return isRewardAvailable; }
    // The first unclaimed day; -1 until the panel has been shown.
    int CurrentIndex() const { return currentIndex; }

    static constexpr float PanelHiddenX = 700.0f;
    static constexpr float PanelShownX = 0.0f;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    // The day shown as current, or null while there is none (no table, or not yet shown).
    DailyRewardItemController* CurrentTile() const;
    int CurrentCoins() const;
    void ShowCurrentCoins();
    // Rings the day the claim button stands for: due today, or next once today's is taken.
    void MarkCurrentTile();

    Elements ui;
    bool isRewardAvailable = false;
    int currentIndex = -1;
    bool isFillItemValues = false;
};

} // namespace Lumora
