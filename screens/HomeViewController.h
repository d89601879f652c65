#pragma once

#include "screens/ViewController.h"

namespace Engine
{
class GameObject;
class RectTransform;
class UiText;
} // namespace Engine

namespace Lumora
{

class DailyRewardViewController;

// The title screen: the coin total, the game's name, the level the play button starts, the play
// button and the bottom row (daily reward, character, settings). The settings button slides a
// two-column panel in and out (rate, sound and music on the left; sharing on the right). Every
// element slides or scales in when the screen is shown and snaps back to its hidden place when
// the screen goes away.
class HomeViewController : public ViewController
{
  public:
    struct Elements
    {
        Engine::RectTransform* topBarTrans = nullptr;
        Engine::RectTransform* gameNameTrans = nullptr;
        Engine::RectTransform* playButtonTrans = nullptr;
        Engine::RectTransform* rewardBtnTrans = nullptr;
        Engine::RectTransform* characterBtnTrans = nullptr;
        Engine::RectTransform* settingBtnTrans = nullptr;
        Engine::RectTransform* rateAppBtnTrans = nullptr;
        Engine::RectTransform* soundButtonsTrans = nullptr;
        Engine::RectTransform* musicButtonsTrans = nullptr;
        Engine::RectTransform* nativeShareBtnTrans = nullptr;
        Engine::RectTransform* facebookShareBtnTrans = nullptr;
        Engine::RectTransform* twitterShareBtnTrans = nullptr;
        Engine::GameObject* soundOnBtn = nullptr;
        Engine::GameObject* soundOffBtn = nullptr;
        Engine::GameObject* musicOnBtn = nullptr;
        Engine::GameObject* musicOffBtn = nullptr;
        Engine::UiText* currentLevelTxt = nullptr;
        Engine::UiText* totalCoinsTxt = nullptr;
        DailyRewardViewController* dailyRewardViewControl = nullptr;
    };
    void SetElements(const Elements& value) { ui = value; }
    const Elements& GetElements() const { return ui; }

    void OnShow() override;
    // The daily reward panel has closed: the name and the buttons come back.
    void OnSubViewClose();

    void PlayBtn();
    void RewardBtn();
    void CharacterBtn();
    void NativeShareBtn();
    void SettingBtn();
    void ToggleSound();
    void ToggleMusic();
    void FacebookShareBtn();
    void TwitterShareBtn();
    void RateAppBtn();
    void CloseSettingViewBtn();

    // 1 while the settings panel is closed (or closing), -1 while it is open (or opening).
    int SettingButtonTurn() const { return settingButtonTurn; }

    // Where the elements stand when shown and when hidden.
    static constexpr float TopBarShownY = 0.0f;
    static constexpr float TopBarHiddenY = 100.0f;
    static constexpr float BottomButtonShownY = BottomRowShownY;
    static constexpr float BottomButtonHiddenY = -200.0f;
    static constexpr float LeftColumnHiddenX = -150.0f;
    static constexpr float RightColumnHiddenX = 150.0f;
    static constexpr float ColumnShownX = 0.0f;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    Engine::Routine CRShowingBottomButtons();
    Engine::Routine CRHandleRewardBtn();
    Engine::Routine CRHandleSettingBtn(bool playClick);
    void UpdateSoundButtons();
    void UpdateMusicButtons();

    Elements ui;
    int settingButtonTurn = 1;
};

} // namespace Lumora
