#pragma once

#include "engine/Behaviour.h"
#include "engine/LocalDateTime.h"
#include "services/DayItem.h"

#include <string>

namespace Engine
{
class GameObject;
class UiText;
} // namespace Engine

namespace Lumora
{

// One tile of the daily reward calendar: its day, its coins and whether it has been claimed in
// the current cycle. The claimed flag and the time the day's 24-hour wait began live in the
// stored settings under "CLAIMED_DAY_n" and "TIME_DAY_n".
class DailyRewardItemController : public Engine::Behaviour
{
  public:
    void SetElements(Engine::UiText* dayText, Engine::UiText* coinText, Engine::GameObject* claimed,
                     Engine::GameObject* today = nullptr)
    {
        rewardDayTxt = dayText;
        rewardedCoinTxt = coinText;
        claimedPanel = claimed;
        todayMark = today;
    }

    void SetValues(DayItem day, int rewardedCoins);
    // The day's wait starts now.
    void SetDayTimeValue();
    void SetClaimReward();
    void ResetValues();
    // Seconds until the day can be claimed; 0 when it is due. The first day is always due, and
    // so is a day whose stored time is missing or damaged: a player never waits on a time the
    // game cannot read.
    double TimeRemains() const;

    DayItem GetDayItem() const { return dayItem; }
    std::string IS_CLAIMED_PPK() const;
    std::string SAVED_DAY_TIME_PPK() const;
    bool IsClaimed() const;
    // Marks the tile as the day the claim button stands for.
    void SetToday(bool value);

    static constexpr double WaitSeconds = 24.0 * 60.0 * 60.0;

  private:
    Engine::UiText* rewardDayTxt = nullptr;
    Engine::UiText* rewardedCoinTxt = nullptr;
    Engine::GameObject* claimedPanel = nullptr;
    Engine::GameObject* todayMark = nullptr;
    DayItem dayItem = DayItem::DAY_1;
};

} // namespace Lumora
