/*
 * Runs the daily reward calendar: it finds the first unclaimed tile, shows that day's remaining
 * wait on the claim button and pays its coins out on a tap. The methods share currentIndex, which
 * picks both the tile and the matching entry of the reward table. It stays at -1 until OnShow has
 * found a day, and until then Update and ClaimBtn return without effect. Claimed flags and wait
 * times are kept by the tiles in the stored settings, so the calendar resumes from there.
 */
#include "screens/DailyRewardViewController.h"

#include "ads/AdManager.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "gameplay/GameTrace.h"
#include "screens/DailyRewardItemController.h"
#include "screens/HomeViewController.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/DailyRewardManager.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"
#include "services/Utilities.h"

#include <string>

using namespace Engine;

namespace Lumora
{

namespace
{
constexpr float SlideTime = 0.5f;
constexpr float ClaimDelay = 0.2f;

// The static empty table outlives the call, so the reference stays valid without a manager and
// callers need only a range check.
const std::vector<DailyRewardItem>& Items()
{
    static const std::vector<DailyRewardItem> none;
    const DailyRewardManager* manager = ServicesManager::Instance()->DailyRewardManager();
    return manager != nullptr ? manager->DailyRewardItems() : none;
}
} // namespace

DailyRewardItemController* DailyRewardViewController::CurrentTile() const
{
    // The size is cast to int so that -1 compares as a negative number; compared unsigned it would
    // become a huge index.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(ui.dailyRewardItemControls.size()))
    {
        return nullptr;
    }
    return ui.dailyRewardItemControls[static_cast<std::size_t>(currentIndex)];
}

// Checked against the reward table, not the tiles, because the two can differ in length; a day
// without an entry is worth 0 coins.
int DailyRewardViewController::CurrentCoins() const
{
    const std::vector<DailyRewardItem>& items = Items();
    if (currentIndex < 0 || currentIndex >= static_cast<int>(items.size()))
    {
        return 0;
    }
    return items[static_cast<std::size_t>(currentIndex)].GetRewardedCoins();
}

void DailyRewardViewController::ShowCurrentCoins()
{
    if (ui.nextRewardCoinTxt != nullptr)
    {
        ui.nextRewardCoinTxt->SetText(std::to_string(CurrentCoins()));
    }
}

// Goes through all tiles so the old mark is cleared along with setting the new one; an index of -1
// marks none.
void DailyRewardViewController::MarkCurrentTile()
{
    const std::vector<DailyRewardItemController*>& tiles = ui.dailyRewardItemControls;
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        tiles[i]->SetToday(static_cast<int>(i) == currentIndex);
    }
}

void DailyRewardViewController::OnShow()
{
    std::vector<DailyRewardItemController*>& tiles = ui.dailyRewardItemControls;
    const std::vector<DailyRewardItem>& items = Items();
    // Filled once, up to the shorter of the two lists. It must precede the scan below, since a
    // tile's claimed flag is stored under the day that SetValues gives it.
    if (!isFillItemValues)
    {
        isFillItemValues = true;
        for (std::size_t i = 0; i < items.size() && i < tiles.size(); ++i)
        {
            tiles[i]->SetValues(items[i].GetDayItem(), items[i].GetRewardedCoins());
        }
    }
    if (ui.blackPanel != nullptr)
    {
        ui.blackPanel->SetActive(true);
    }
    if (ui.dailyRewardPanelTrans != nullptr)
    {
        const Vector2 p = ui.dailyRewardPanelTrans->AnchoredPosition();
        ViewManager::Instance()->MoveRect(*ui.dailyRewardPanelTrans, p, Vector2(PanelShownX, p.y), SlideTime);
    }

    // Starts false for an empty list, which keeps tiles.front() below from being reached without a
    // tile.
    bool allClaimed = !tiles.empty();
    for (std::size_t i = 0; i < tiles.size(); ++i)
    {
        // With the first two days claimed, the loop stops at i = 2, the third day.
        if (!tiles[i]->IsClaimed())
        {
            currentIndex = static_cast<int>(i);
            allClaimed = false;
            break;
        }
    }
    // Every day claimed without the cycle having been closed can only come from stored flags
    // that outlived a longer table. The cycle is over: start again at the first day rather than
    // leave a calendar with nothing to claim.
    if (allClaimed && currentIndex < 0)
    {
        for (DailyRewardItemController* tile : tiles)
        {
            tile->ResetValues();
        }
        currentIndex = 0;
        tiles.front()->SetDayTimeValue();
    }

    if (ui.freeCoinsBtn != nullptr)
    {
        ui.freeCoinsBtn->SetActive(ServicesManager::Instance()->AdManager()->IsRewardedVideoAdReady());
    }
    MarkCurrentTile();
}

void DailyRewardViewController::Update()
{
    DailyRewardItemController* tile = CurrentTile();
    if (tile == nullptr)
    {
        return;
    }
    // Worked out anew from the stored start time, so the countdown needs no timer: 82800 seconds
    // into the 86400-second wait, 3600 remain.
    const double seconds = tile->TimeRemains();
    ShowCurrentCoins();
    isRewardAvailable = !(seconds > 0.0);
    if (ui.claimBtn != nullptr)
    {
        ui.claimBtn->SetInteractable(isRewardAvailable);
    }
    if (ui.claimTxt != nullptr)
    {
        ui.claimTxt->SetText(isRewardAvailable ? std::string("CLAIM") : Utilities::SecondsToTimeFormat(seconds));
    }
}

void DailyRewardViewController::ClaimBtn()
{
    DailyRewardItemController* tile = CurrentTile();
    // The button is disabled while the day is not due; the time is checked again here so a
    // tap that lands before the next refresh can never claim early.
    if (tile == nullptr || tile->TimeRemains() > 0.0)
    {
        return;
    }
    ViewManager::Instance()->PlayClickButtonSound();
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("reward_claimed", {{"day", currentIndex + 1}, {"coins", CurrentCoins()}});
    }
    ServicesManager* services = ServicesManager::Instance();
    if (RewardCoinManager* counter = services->RewardCoinManager())
    {
        // The payout and the trace above read the amount through currentIndex, so both must come
        // before the index moves on. Without a counter the coins go straight to the total.
        counter->RewardTotalCoins(CurrentCoins(), ClaimDelay);
    }
    else
    {
        services->CoinManager()->AddTotalCoins(CurrentCoins());
    }
    tile->SetClaimReward();

    std::vector<DailyRewardItemController*>& tiles = ui.dailyRewardItemControls;
    // After the last day all flags are cleared, including the one just set, and the cycle
    // restarts; with seven tiles, index 6 goes back to 0.
    if (currentIndex == static_cast<int>(tiles.size()) - 1)
    {
        for (DailyRewardItemController* each : tiles)
        {
            each->ResetValues();
        }
        currentIndex = 0;
    }
    else
    {
        ++currentIndex;
    }
    // The index already names the next day, so the wait is stored for that one. It needs no null
    // check: a tile was found above, and both branches keep the index in range.
    CurrentTile()->SetDayTimeValue();
    ShowCurrentCoins();
    MarkCurrentTile();
    // The claimed day and the next day's wait are on their way to the disk before anything else
    // happens: a claim lost to a closed app could be claimed again, or its wait start over.
    Engine::World::Current().Settings().Commit();
}

void DailyRewardViewController::FreeCoinsBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    if (ui.freeCoinsBtn != nullptr)
    {
        // Hidden until the next OnShow asks again whether a video is ready.
        ui.freeCoinsBtn->SetActive(false);
    }
    ServicesManager::Instance()->AdManager()->ShowRewardedVideoAd();
}

void DailyRewardViewController::CloseBtn()
{
    ViewManager* views = ViewManager::Instance();
    views->PlayClickButtonSound();
    if (ui.dailyRewardPanelTrans != nullptr)
    {
        ui.dailyRewardPanelTrans->SetAnchoredPosition(
            Vector2(PanelHiddenX, ui.dailyRewardPanelTrans->AnchoredPosition().y));
    }
    if (auto* home = dynamic_cast<HomeViewController*>(views->HomeViewController()))
    {
        home->OnSubViewClose();
    }
    if (ui.blackPanel != nullptr)
    {
        ui.blackPanel->SetActive(false);
    }
    // Comes last, once the home screen has been told and the black panel is hidden.
    GetGameObject().SetActive(false);
}

// OnShow slides from wherever the panel stands, so without this reset the next opening would show
// no movement.
void DailyRewardViewController::OnDisable()
{
    // However the panel went away (closed, or the home screen left), it slides in afresh.
    if (ui.dailyRewardPanelTrans != nullptr)
    {
        ui.dailyRewardPanelTrans->SetAnchoredPosition(
            Vector2(PanelHiddenX, ui.dailyRewardPanelTrans->AnchoredPosition().y));
    }
}

} // namespace Lumora
