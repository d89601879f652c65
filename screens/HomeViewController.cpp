/*
 * Drives the title screen's animations and button presses. OnShow slides and scales the elements
 * in, and OnDisable puts them back at their hidden places, which is where the next slides begin.
 * The reward button sends the name and bottom row away before the daily reward panel opens, and
 * OnSubViewClose brings them back. The settings panel hangs on settingButtonTurn, which must be
 * changed before CRHandleSettingBtn starts, since that routine reads it to choose a direction.
 * Sounds, scene loads, sharing and audio switches are passed on to ViewManager and the services.
 */
#include "screens/HomeViewController.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RoutineWait.h"
#include "engine/UiText.h"
#include "engine/UrlOpener.h"
#include "engine/World.h"
#include "screens/DailyRewardViewController.h"
#include "screens/SceneName.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/ShareManager.h"
#include "services/SoundManager.h"
#include "services/StoredSettingsKey.h"

#include <string>

using namespace Engine;

namespace Lumora
{

namespace
{
// Durations and staggers are in seconds. The bottom buttons set off 0.15, 0.30 and 0.45 after the
// play button, so with a 0.5 slide the last one settles at about 0.95.
constexpr float SlideTime = 0.5f;
constexpr float NameScaleTime = 1.0f;
constexpr float BottomButtonStagger = 0.15f;
constexpr float SettingStagger = 0.08f;

// A slide of one axis from wherever the element is now; the other axis keeps its laid-out value.
void MoveX(RectTransform* rect, float x)
{
    if (rect != nullptr)
    {
        const Vector2 p = rect->AnchoredPosition();
        ViewManager::Instance()->MoveRect(*rect, p, Vector2(x, p.y), SlideTime);
    }
}

void MoveY(RectTransform* rect, float y)
{
    if (rect != nullptr)
    {
        const Vector2 p = rect->AnchoredPosition();
        ViewManager::Instance()->MoveRect(*rect, p, Vector2(p.x, y), SlideTime);
    }
}

// Unlike the slides, a scale takes its starting value from the caller instead of reading the
// element's present one.
void Scale(RectTransform* rect, Vector2 from, Vector2 to, float time)
{
    if (rect != nullptr)
    {
        ViewManager::Instance()->ScaleRect(*rect, from, to, time);
    }
}

void PlaceX(RectTransform* rect, float x)
{
    if (rect != nullptr)
    {
        rect->SetAnchoredPosition(Vector2(x, rect->AnchoredPosition().y));
    }
}

void PlaceY(RectTransform* rect, float y)
{
    if (rect != nullptr)
    {
        rect->SetAnchoredPosition(Vector2(rect->AnchoredPosition().x, y));
    }
}

// Zero is also the scale from which the name and play button grow when shown, so the next
// appearance starts without a jump.
void Collapse(RectTransform* rect)
{
    if (rect != nullptr)
    {
        rect->GetTransform().SetLocalScale(Vector3(0.0f, 0.0f, 0.0f));
    }
}

void SetActive(GameObject* object, bool active)
{
    if (object != nullptr)
    {
        object->SetActive(active);
    }
}

void Click() { ViewManager::Instance()->PlayClickButtonSound(); }
} // namespace

void HomeViewController::OnShow()
{
    if (ui.topBarTrans != nullptr)
    {
        MoveY(ui.topBarTrans, TopBarShownY);
    }
    Scale(ui.gameNameTrans, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), NameScaleTime);
    StartCoroutine(CRShowingBottomButtons());
    // CRHandleRewardBtn may have left the panel active when the screen last went away.
    if (ui.dailyRewardViewControl != nullptr)
    {
        ui.dailyRewardViewControl->GetGameObject().SetActive(false);
    }
    // OnDisable hides the two columns but leaves this value alone. Without the reset, a screen
    // left with the panel open would need two presses to open it again.
    settingButtonTurn = 1;
    if (ui.currentLevelTxt != nullptr)
    {
        const int level = StoredSettingsKey::SavedLevel(World::Current().Settings());
        ui.currentLevelTxt->SetText("LEVEL: " + std::to_string(level));
    }
    UpdateSoundButtons();
    UpdateMusicButtons();
}

void HomeViewController::Update()
{
    // The label is rewritten on each update, so it follows the shown total without being told of
    // changes.
    if (ui.totalCoinsTxt != nullptr)
    {
        ui.totalCoinsTxt->SetText(std::to_string(ServicesManager::Instance()->CoinManager()->ShownTotalCoins()));
    }
}

// Places are set outright, with no animation, because the screen is already going away. MoveX and
// MoveY start from the current position, so these values decide where the next entrance begins.
void HomeViewController::OnDisable()
{
    PlaceY(ui.topBarTrans, TopBarHiddenY);
    Collapse(ui.gameNameTrans);
    Collapse(ui.playButtonTrans);
    PlaceY(ui.rewardBtnTrans, BottomButtonHiddenY);
    PlaceY(ui.settingBtnTrans, BottomButtonHiddenY);
    PlaceY(ui.characterBtnTrans, BottomButtonHiddenY);
    PlaceX(ui.rateAppBtnTrans, LeftColumnHiddenX);
    PlaceX(ui.soundButtonsTrans, LeftColumnHiddenX);
    PlaceX(ui.musicButtonsTrans, LeftColumnHiddenX);
    PlaceX(ui.nativeShareBtnTrans, RightColumnHiddenX);
    PlaceX(ui.facebookShareBtnTrans, RightColumnHiddenX);
    PlaceX(ui.twitterShareBtnTrans, RightColumnHiddenX);
}

// Replays just the parts of OnShow that CRHandleRewardBtn undid. The top bar never left, and an
// open settings panel stays open.
void HomeViewController::OnSubViewClose()
{
    Scale(ui.gameNameTrans, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), NameScaleTime);
    StartCoroutine(CRShowingBottomButtons());
}

Routine HomeViewController::CRShowingBottomButtons()
{
    Scale(ui.playButtonTrans, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), SlideTime);
    co_await WaitForSeconds(BottomButtonStagger);
    MoveY(ui.rewardBtnTrans, BottomButtonShownY);
    co_await WaitForSeconds(BottomButtonStagger);
    MoveY(ui.characterBtnTrans, BottomButtonShownY);
    co_await WaitForSeconds(BottomButtonStagger);
    MoveY(ui.settingBtnTrans, BottomButtonShownY);
}

Routine HomeViewController::CRHandleRewardBtn()
{
    // The top bar and the settings panel stay where they are: the coin total stays in view
    // while rewards are claimed.
    Scale(ui.gameNameTrans, Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), SlideTime);
    Scale(ui.playButtonTrans, Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f), SlideTime);
    MoveY(ui.rewardBtnTrans, BottomButtonHiddenY);
    co_await WaitForSeconds(BottomButtonStagger);
    MoveY(ui.characterBtnTrans, BottomButtonHiddenY);
    co_await WaitForSeconds(BottomButtonStagger);
    MoveY(ui.settingBtnTrans, BottomButtonHiddenY);
    // Wait out the last button's slide, so the panel opens on a cleared screen: 0.15 + 0.15 + 0.5,
    // or 0.8 seconds after the press.
    co_await WaitForSeconds(SlideTime);
    if (ui.dailyRewardViewControl != nullptr)
    {
        ui.dailyRewardViewControl->GetGameObject().SetActive(true);
        ui.dailyRewardViewControl->OnShow();
    }
}

void HomeViewController::SettingBtn()
{
    // The sign flips before the routine starts: 1 becomes -1 and the panel opens, and the next
    // press turns it back to 1 and closes it.
    settingButtonTurn = -settingButtonTurn;
    StartCoroutine(CRHandleSettingBtn(true));
}

Routine HomeViewController::CRHandleSettingBtn(bool playClick)
{
    if (playClick)
    {
        Click();
    }
    // Read once: a second press starts its own sequence, and each one finishes what it began.
    const bool open = settingButtonTurn == -1;
    // Both columns rest at x 0 when shown and differ only in where they hide: -150 for the left,
    // 150 for the right.
    const float left = open ? ColumnShownX : LeftColumnHiddenX;
    const float right = open ? ColumnShownX : RightColumnHiddenX;
    // One element from each column moves per step, so the panel unfolds in three rows, 0.08
    // seconds apart.
    MoveX(ui.rateAppBtnTrans, left);
    MoveX(ui.nativeShareBtnTrans, right);
    co_await WaitForSeconds(SettingStagger);
    MoveX(ui.soundButtonsTrans, left);
    MoveX(ui.facebookShareBtnTrans, right);
    co_await WaitForSeconds(SettingStagger);
    MoveX(ui.musicButtonsTrans, left);
    MoveX(ui.twitterShareBtnTrans, right);
}

void HomeViewController::PlayBtn()
{
    Click();
    ViewManager::Instance()->LoadScene(SceneName::Ingame, 0.25f);
}

void HomeViewController::CharacterBtn()
{
    Click();
    ViewManager::Instance()->LoadScene(SceneName::Character, 0.3f);
}

void HomeViewController::RewardBtn()
{
    Click();
    StartCoroutine(CRHandleRewardBtn());
}

void HomeViewController::NativeShareBtn()
{
    Click();
    ServicesManager::Instance()->ShareManager()->NativeShare();
}

void HomeViewController::FacebookShareBtn()
{
    Click();
    ServicesManager::Instance()->ShareManager()->FacebookShare();
}

void HomeViewController::TwitterShareBtn()
{
    Click();
    ServicesManager::Instance()->ShareManager()->TwitterShare();
}

void HomeViewController::RateAppBtn()
{
    Click();
    const std::string& url = ServicesManager::Instance()->ShareManager()->AppUrl();
    UrlOpener* opener = World::Current().Services().urlOpener;
    // With no store address configured there is nothing to open.
    if (opener != nullptr && !url.empty())
    {
        opener->OpenUrl(url);
    }
}

void HomeViewController::ToggleSound()
{
    Click();
    ServicesManager::Instance()->SoundManager()->ToggleSound();
    // The buttons are redrawn from the service's own state, so this has to follow the toggle.
    UpdateSoundButtons();
}

void HomeViewController::ToggleMusic()
{
    Click();
    ServicesManager::Instance()->SoundManager()->ToggleMusic();
    UpdateMusicButtons();
}

void HomeViewController::CloseSettingViewBtn()
{
    Click();
    // The close button folds an open panel away, as a second press of the settings button would.
    if (settingButtonTurn == -1)
    {
        settingButtonTurn = 1;
        // The click has already been played above, so the routine is told not to play a second
        // one.
        StartCoroutine(CRHandleSettingBtn(false));
    }
}

void HomeViewController::UpdateSoundButtons()
{
    // Exactly one of the pair is active: the "on" button while sound is on, the "off" button
    // otherwise.
    const bool off = ServicesManager::Instance()->SoundManager()->IsSoundOff();
    SetActive(ui.soundOnBtn, !off);
    SetActive(ui.soundOffBtn, off);
}

void HomeViewController::UpdateMusicButtons()
{
    const bool off = ServicesManager::Instance()->SoundManager()->IsMusicOff();
    SetActive(ui.musicOffBtn, off);
    SetActive(ui.musicOnBtn, !off);
}

} // namespace Lumora
