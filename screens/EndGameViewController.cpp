/*
 * Presents the outcome of a level and lays its cards out around whatever is visible. OnShow fills
 * in the texts, starts the entrance animations and places the column at once; Update then
 * refreshes the coin counts and slides the layout closed when the middle bar or the double button
 * disappears. The arranged fields remember what the last layout was made for, so a new one starts
 * only on a change. OnDisable puts the animated parts back into their hidden poses, from which the
 * next OnShow brings them in. The button handlers hand over to the service managers or load
 * another scene.
 */
#include "screens/EndGameViewController.h"

#include "ads/AdManager.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "gameplay/GameTrace.h"
#include "gameplay/IngameManager.h"
#include "screens/SceneName.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"
#include "services/ShareManager.h"
#include "services/StoredSettingsKey.h"

#include <string>

using namespace Engine;

namespace Lumora
{

namespace
{
const Color Won(0.0f, 1.0f, 0.0f, 1.0f);
const Color Lost(1.0f, 0.0f, 0.0f, 1.0f);

void SetY(RectTransform* rect, float y)
{
    if (rect != nullptr)
    {
        rect->SetAnchoredPosition(Vector2(rect->AnchoredPosition().x, y));
    }
}

void SetScale(RectTransform* rect, Vector3 scale)
{
    if (rect != nullptr)
    {
        rect->GetTransform().SetLocalScale(scale);
    }
}

void SlideToY(RectTransform* rect, float y)
{
    if (rect != nullptr)
    {
        const Vector2 p = rect->AnchoredPosition();
        ViewManager::Instance()->MoveRect(*rect, p, Vector2(p.x, y), 0.5f);
    }
}

// Scales from nothing to full size; OnDisable leaves these rectangles at zero scale, so they do
// not flash at full size before the first step.
void GrowIn(RectTransform* rect, float time)
{
    if (rect != nullptr)
    {
        ViewManager::Instance()->ScaleRect(*rect, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), time);
    }
}

// Puts a rectangle at its place in the layout: at once while the screen comes in, with the
// screen manager's slide once it is up.
void Settle(RectTransform* rect, Vector2 target, bool slide)
{
    if (rect == nullptr)
    {
        return;
    }
    const Vector2 now = rect->AnchoredPosition();
    if (slide)
    {
        ViewManager::Instance()->MoveRect(*rect, now, target, 0.5f);
    }
    else
    {
        rect->SetAnchoredPosition(target);
    }
}

// A missing rectangle counts as zero height, so the layout sums need no null checks.
float HeightOf(const RectTransform* rect) { return rect != nullptr ? rect->Size().y : 0.0f; }

// Reads the object's own active flag, not that of its parents; a missing object counts as hidden.
bool IsUp(const GameObject* object) { return object != nullptr && object->ActiveSelf(); }

// Dereferences unchecked, so the services and their coin manager must exist before this screen is
// shown or updated.
CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }
} // namespace

// The middle bar and the double button must have their final visibility before Arrange is called
// at the end, because it reads their active flags. In a state other than completed or game over,
// the result and play texts stay as they were.
void EndGameViewController::OnShow()
{
    const IngameState state = IngameManager::Instance()->IngameState();
    if (state == Ingame_CompletedLevel)
    {
        if (elements.levelResultTxt != nullptr)
        {
            elements.levelResultTxt->SetText("LEVEL COMPLETED !");
            elements.levelResultTxt->color = Won;
        }
        if (elements.playTxt != nullptr)
        {
            elements.playTxt->SetText("CONTINUE");
        }
    }
    else if (state == Ingame_GameOver)
    {
        if (elements.levelResultTxt != nullptr)
        {
            elements.levelResultTxt->SetText("LEVEL FAILED !");
            elements.levelResultTxt->color = Lost;
        }
        if (elements.playTxt != nullptr)
        {
            elements.playTxt->SetText("REPLAY");
        }
    }

    SlideToY(elements.topBarTrans, 0.0f);
    if (elements.levelResultTxt != nullptr)
    {
        GrowIn(elements.levelResultTxt->Rect(), 0.75f);
    }
    StartCoroutine(CRShowBottomBtns());

    // A completed level has already raised the stored level, so this names what play starts.
    if (elements.nextLevelTxt != nullptr)
    {
        const int level = StoredSettingsKey::SavedLevel(World::Current().Settings());
        elements.nextLevelTxt->SetText("NEXT LEVEL: " + std::to_string(level));
    }

    if (elements.midBarCanvasGroup != nullptr)
    {
        GameObject& midBar = elements.midBarCanvasGroup->GetGameObject();
        if (Coins().CollectedCoins() > 0)
        {
            midBar.SetActive(true);
            if (elements.doubleCoinsBtn != nullptr)
            {
                // The double offer appears only when a rewarded video is ready to play.
                elements.doubleCoinsBtn->SetActive(ServicesManager::Instance()->AdManager()->IsRewardedVideoAdReady());
            }
            StartCoroutine(CRShowMidBar());
        }
        else
        {
            midBar.SetActive(false);
        }
    }
    Arrange(false);
}

void EndGameViewController::Update()
{
    // Rewritten every frame, so a count under way is seen rolling.
    if (elements.totalCoinsTxt != nullptr)
    {
        elements.totalCoinsTxt->SetText(std::to_string(Coins().ShownTotalCoins()));
    }
    if (elements.collectedCoinsTxt != nullptr)
    {
        elements.collectedCoinsTxt->SetText(std::to_string(Coins().CollectedCoins()));
    }
    // Claiming takes the middle bar away and watching a video the double button: what is left
    // closes up.
    const GameObject* midBar =
        elements.midBarCanvasGroup != nullptr ? &elements.midBarCanvasGroup->GetGameObject() : nullptr;
    // Compared with the flags of the last arrangement, which Arrange renews, so a change starts
    // one slide instead of restarting it every frame.
    if (IsUp(midBar) != arrangedWithMidBar || IsUp(elements.doubleCoinsBtn) != arrangedWithDouble)
    {
        Arrange(true);
    }
    // Called every frame because the number of digits can change; it returns at once while the
    // length is the same.
    ArrangeCollectedCoins();
}

// Works in two passes: the first adds up the column's height, the second walks down from its upper
// edge and places each card. Absent cards are skipped in both.
void EndGameViewController::Arrange(bool slide)
{
    RectTransform* midBar = elements.midBarCanvasGroup != nullptr
                                ? elements.midBarCanvasGroup->GetGameObject().GetComponent<RectTransform>()
                                : nullptr;
    arrangedWithMidBar = midBar != nullptr && midBar->GetGameObject().ActiveSelf();
    arrangedWithDouble = IsUp(elements.doubleCoinsBtn);

    // From the top: the result and the next level read as one pair, then the middle bar, then
    // play. Only the heights count; every card keeps its x.
    struct Entry
    {
        RectTransform* rect;
        float gapAbove;
    };
    // A hidden middle bar is entered as null, so its height and the gap above it both drop out and
    // play moves up.
    const Entry column[] = {{elements.levelResultCardTrans, 0.0f},
                            {elements.nextLevelCardTrans, PairGap},
                            {arrangedWithMidBar ? midBar : nullptr, GroupGap},
                            {elements.playBtnTrans, GroupGap}};
    float height = 0.0f;
    for (const Entry& entry : column)
    {
        if (entry.rect != nullptr)
        {
            // No gap is added above the first card. Heights of 100, 80 and 120 with the middle bar
            // hidden give 100 + (20 + 80) + (90 + 120) = 410.
            height += (height > 0.0f ? entry.gapAbove : 0.0f) + HeightOf(entry.rect);
        }
    }
    // The free space runs from the top bar's lower edge down to the top of the bottom row, in
    // units from the middle of the canvas, where the column's cards are pinned.
    const float top = Canvas::ReferenceHeight - HeightOf(elements.topBarTrans);
    const float bottom = BottomButtonShownY + HeightOf(elements.shareBtnTrans);
    // The column's upper edge: the middle of the free space plus half the column, shifted to count
    // from the canvas middle. On a canvas 2000 high with top 1800, bottom 300 and height 410, that
    // is 1255 - 1000 = 255. The column then spans 255 to -155, centred on 50, which is 1050 from
    // the bottom and halfway between 300 and 1800.
    float y = (top + bottom + height) * 0.5f - Canvas::ReferenceHeight * 0.5f;
    bool first = true;
    for (const Entry& entry : column)
    {
        if (entry.rect == nullptr)
        {
            continue;
        }
        y -= first ? 0.0f : entry.gapAbove;
        first = false;
        const float h = HeightOf(entry.rect);
        // Here y is the card's upper edge, so half its height is taken off to get its middle: from
        // 255, a card 100 high goes to 205. This relies on the cards being pivoted at mid-height.
        Settle(entry.rect, Vector2(entry.rect->AnchoredPosition().x, y - h * 0.5f), slide);
        y -= h;
    }

    if (RectTransform* claim = elements.claimBtnTrans)
    {
        // Left of the middle while the double button is up, centred once it stands alone.
        Settle(claim, Vector2(arrangedWithDouble ? -CoinChoiceX : 0.0f, claim->AnchoredPosition().y), slide);
    }
    // Zero never matches a text with digits in it, which forces the coin row to be placed again
    // even if its length is unchanged.
    arrangedDigits = 0;
    ArrangeCollectedCoins();
}

// Places the row by the number of digits, not their value, so it holds still while a count rolls
// from 10 to 99 and shifts only at 100.
void EndGameViewController::ArrangeCollectedCoins()
{
    UiText* count = elements.collectedCoinsTxt;
    RectTransform* icon = elements.coinIconTrans;
    if (count == nullptr || icon == nullptr || count->Text().size() == arrangedDigits)
    {
        return;
    }
    arrangedDigits = count->Text().size();
    // The icon, the gap and the number make one row centred in the bar; the number's box starts
    // right after the gap and its text is drawn from that edge.
    RectTransform* box = count->Rect();
    const float iconWidth = icon->Size().x;
    const float numberWidth = static_cast<float>(arrangedDigits) * DigitAdvance * count->fontSize;
    // With an icon 60 wide and three digits at font size 40, the number takes 3 * 0.7 * 40 = 84,
    // so the row is 168 wide and starts at -84. The icon's middle lands on -54 and the number's
    // left edge on 0.
    const float left = -(iconWidth + CoinNumberGap + numberWidth) * 0.5f;
    icon->SetAnchoredPosition(Vector2(left + iconWidth * 0.5f, icon->AnchoredPosition().y));
    const float boxLeft = left + iconWidth + CoinNumberGap;
    // Adding the pivot's share of the width turns the wanted left edge into an anchored position,
    // whatever the box's pivot is.
    box->SetAnchoredPosition(Vector2(boxLeft + box->pivot.x * box->Size().x, box->AnchoredPosition().y));
}

// The slides start from the current position, so without this reset the bar and the buttons would
// already be in place at the next OnShow and would not be seen moving.
void EndGameViewController::OnDisable()
{
    SetY(elements.topBarTrans, 200.0f);
    if (elements.levelResultTxt != nullptr)
    {
        SetScale(elements.levelResultTxt->Rect(), Vector3::Zero());
    }
    if (elements.midBarCanvasGroup != nullptr)
    {
        elements.midBarCanvasGroup->alpha = 0.0f;
    }
    SetScale(elements.playBtnTrans, Vector3::Zero());
    SetY(elements.shareBtnTrans, BottomButtonHiddenY);
    SetY(elements.characterBtnTrans, BottomButtonHiddenY);
    SetY(elements.homeBtnTrans, BottomButtonHiddenY);
}

Routine EndGameViewController::CRShowBottomBtns()
{
    GrowIn(elements.playBtnTrans, 0.5f);
    co_await WaitForSeconds(0.15f);
    SlideToY(elements.shareBtnTrans, BottomButtonShownY);
    co_await WaitForSeconds(0.15f);
    SlideToY(elements.characterBtnTrans, BottomButtonShownY);
    co_await WaitForSeconds(0.15f);
    SlideToY(elements.homeBtnTrans, BottomButtonShownY);
}

// Adds up frame times, so the fade lasts about half a second at any frame rate. The group is not
// checked for null here; OnShow starts this routine only when there is one.
Routine EndGameViewController::CRShowMidBar()
{
    float t = 0.0f;
    const float fadingTime = 0.5f;
    do
    {
        t += Time::DeltaTime();
        elements.midBarCanvasGroup->alpha = Mathf::Lerp(0.0f, 1.0f, t / fadingTime);
        co_await WaitForNextFrame();
    } while (t < fadingTime);
}

void EndGameViewController::ClaimBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    if (elements.midBarCanvasGroup != nullptr)
    {
        // Hiding the bar is also what makes the next Update slide the remaining cards together.
        elements.midBarCanvasGroup->GetGameObject().SetActive(false);
    }
    // Read once, so the trace and the payout carry the same amount.
    const int claimed = Coins().CollectedCoins();
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("coins_claimed", {{"coins", claimed}});
    }
    ServicesManager::Instance()->RewardCoinManager()->RewardTotalCoins(claimed, 0.3f);
}

void EndGameViewController::DoubleCoinsBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    if (elements.doubleCoinsBtn != nullptr)
    {
        // Once the button is hidden, the next Update slides the claim button to the middle. The
        // collected coins are not changed here.
        elements.doubleCoinsBtn->SetActive(false);
    }
    ServicesManager::Instance()->AdManager()->ShowRewardedVideoAd();
}

void EndGameViewController::PlayBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    // Continue and replay load the same scene; only the button's label differs between them.
    ViewManager::Instance()->LoadScene(SceneName::Ingame, 0.3f);
}

void EndGameViewController::ShareBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    ServicesManager::Instance()->ShareManager()->NativeShare();
}

void EndGameViewController::CharacterBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    ViewManager::Instance()->LoadScene(SceneName::Character, 0.3f);
}

void EndGameViewController::HomeBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    ViewManager::Instance()->LoadScene(SceneName::Home, 0.3f);
}

} // namespace Lumora
