#include "screens/DailyRewardItemController.h"

#include "engine/GameObject.h"
#include "engine/LocalClock.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "screens/StoredDayTime.h"

using namespace Engine;

namespace Lumora
{

std::string DailyRewardItemController::IS_CLAIMED_PPK() const { return "CLAIMED_" + DayItemName(dayItem); }

std::string DailyRewardItemController::SAVED_DAY_TIME_PPK() const { return "TIME_" + DayItemName(dayItem); }

bool DailyRewardItemController::IsClaimed() const
{
    return World::Current().Settings().GetInt(IS_CLAIMED_PPK(), 0) == 1;
}

void DailyRewardItemController::SetToday(bool value)
{
    if (todayMark != nullptr && todayMark->ActiveSelf() != value)
    {
        todayMark->SetActive(value);
    }
}

void DailyRewardItemController::SetValues(DayItem day, int rewardedCoins)
{
    dayItem = day;
    const std::string name = DayItemName(day);
    std::string label = "DAY " + name.substr(name.find('_') + 1);
    for (char& c : label)
    {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (rewardDayTxt != nullptr)
    {
        rewardDayTxt->SetText(label);
    }
    if (rewardedCoinTxt != nullptr)
    {
        rewardedCoinTxt->SetText(std::to_string(rewardedCoins));
    }
    if (claimedPanel != nullptr)
    {
        claimedPanel->SetActive(IsClaimed());
    }
    if (day == DayItem::DAY_1 && World::Current().Settings().GetString(SAVED_DAY_TIME_PPK()).empty())
    {
        SetDayTimeValue();
    }
}

void DailyRewardItemController::SetDayTimeValue()
{
    const LocalClock* clock = World::Current().Services().clock;
    if (clock == nullptr)
    {
        return;
    }
    // One reading for all six fields, so a wait that starts on the turn of a minute or an hour
    // never mixes the fields of two moments.
    World::Current().Settings().SetString(SAVED_DAY_TIME_PPK(), StoredDayTime::Format(clock->Now()));
}

void DailyRewardItemController::SetClaimReward()
{
    World::Current().Settings().SetInt(IS_CLAIMED_PPK(), 1);
    if (claimedPanel != nullptr)
    {
        claimedPanel->SetActive(true);
    }
}

void DailyRewardItemController::ResetValues()
{
    World::Current().Settings().SetInt(IS_CLAIMED_PPK(), 0);
    if (claimedPanel != nullptr)
    {
        claimedPanel->SetActive(false);
    }
}

double DailyRewardItemController::TimeRemains() const
{
    if (dayItem == DayItem::DAY_1)
    {
        return 0.0;
    }
    const LocalClock* clock = World::Current().Services().clock;
    if (clock == nullptr)
    {
        // Without a clock no wait can ever be seen to end; the later days simply stay closed.
        return WaitSeconds;
    }
    LocalDateTime started;
    if (!StoredDayTime::Parse(World::Current().Settings().GetString(SAVED_DAY_TIME_PPK()), started))
    {
        return 0.0;
    }
    const LocalDateTime now = clock->Now();
    const double elapsed = static_cast<double>(LocalDateTime::SecondsBetween(started, now));
    if (elapsed < 0.0)
    {
        // A time stored in the future (the clock was set far ahead once, then back) counts as
        // now, and is stored as now, so the wait ends a day later: never on a date years away.
        World::Current().Settings().SetString(SAVED_DAY_TIME_PPK(), StoredDayTime::Format(now));
        return WaitSeconds;
    }
    const double remaining = WaitSeconds - elapsed;
    return remaining > 0.0 ? remaining : 0.0;
}

} // namespace Lumora
