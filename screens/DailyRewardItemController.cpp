#include "screens/DailyRewardItemController.h"

#include "engine/GameObject.h"
#include "engine/LocalClock.h"
#include "engine/UiText.h"
#include "engine/World.h"

#include <cctype>
#include <charconv>

using namespace Engine;
using namespace Lumora;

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
    World::Current().Settings().SetString(SAVED_DAY_TIME_PPK(), FormatStoredTime(clock->Now()));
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
    if (!ParseStoredTime(World::Current().Settings().GetString(SAVED_DAY_TIME_PPK()), started))
    {
        return 0.0;
    }
    const double remaining = WaitSeconds - static_cast<double>(LocalDateTime::SecondsBetween(started, clock->Now()));
    return remaining > 0.0 ? remaining : 0.0;
}

std::string DailyRewardItemController::FormatStoredTime(const LocalDateTime& time)
{
    return std::to_string(time.year) + ":" + std::to_string(time.month) + ":" + std::to_string(time.day) + ":" +
           std::to_string(time.hour) + ":" + std::to_string(time.minute) + ":" + std::to_string(time.second);
}

bool DailyRewardItemController::ParseStoredTime(const std::string& text, LocalDateTime& time)
{
    int fields[6] = {};
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i)
    {
        if (start > text.size())
        {
            return false;
        }
        std::size_t end = text.find(':', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        // Plain decimal digits only: no sign, no spaces, nothing after the number.
        if (first == last || std::isdigit(static_cast<unsigned char>(*first)) == 0)
        {
            return false;
        }
        const auto [ptr, error] = std::from_chars(first, last, fields[i]);
        if (error != std::errc() || ptr != last)
        {
            return false;
        }
        start = end + 1;
    }
    const LocalDateTime parsed{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    if (!LocalDateTime::IsValid(parsed))
    {
        return false;
    }
    time = parsed;
    return true;
}
