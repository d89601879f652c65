/*
 * Drives the daily reward panel in the home scene and checks its nine-day calendar: which day is
 * next, when it can be claimed and what gets stored. The usual path is to open the panel, claim or
 * move the clock, step a frame so the panel catches up, and then read the button, tiles and
 * settings. Tests and panel share the stored keys CLAIMED_DAY_n and TIME_DAY_n, which count days
 * from 1, while tiles and CurrentIndex count from 0. The last test checks the text form of a
 * stored time by itself.
 */
#include "engine/StoredSettings.h"
#include "engine/UiText.h"
#include "screens/DailyRewardItemController.h"
#include "screens/StoredDayTime.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "tests/screens/HomeSceneFixture.h"

#include <cstdint>
#include <vector>

using namespace Engine;
using namespace Lumora;

namespace
{

const LocalDateTime Morning{2024, 3, 7, 9, 5, 2};

class DailyRewardTest : public HomeSceneFixture
{
  protected:
    // Stepping frames does not move this clock: after the 2.7 s of OpenPanel the stored time still
    // reads 9:5:2. Waits therefore change only when a test sets or advances the clock.
    DailyRewardTest() { SetClock(Morning); }

    // The home screen up, then the panel opened from its button and slid in.
    void OpenPanel()
    {
        EnterHome();
        StepSeconds(1.2f);
        Tap(*Ui().rewardBtnTrans);
        StepSeconds(1.5f);
        // A failed ASSERT returns from this helper only; the test that called it carries on.
        ASSERT_TRUE(Reward().GetGameObject().ActiveInHierarchy());
    }

    void Close()
    {
        Reward().CloseBtn();
        Step();
    }

    void Reopen()
    {
        // The scene is not loaded again, so the same panel and tiles come back with whatever they
        // held when closed.
        Home().RewardBtn();
        StepSeconds(1.5f);
    }

    DailyRewardItemController& Tile(int i) { return *RewardUi().dailyRewardItemControls[static_cast<size_t>(i)]; }
    std::string ClaimText() { return RewardUi().claimTxt->Text(); }
    bool ClaimEnabled() { return RewardUi().claimBtn->Interactable(); }
    // A missing key and a stored 0 both read as unclaimed here. Tests that must tell them apart
    // read the setting with a default of -1.
    bool Claimed(int day) { return world.Settings().GetInt("CLAIMED_DAY_" + std::to_string(day), 0) == 1; }
    std::string StoredTime(int day) { return world.Settings().GetString("TIME_DAY_" + std::to_string(day)); }
    // The balance itself, which grows in the frame of the claim. ShownTotalCoins follows later as
    // the count rolls.
    int Total() { return ServicesManager::Instance()->CoinManager()->TotalCoins(); }
    int ShownTotal() { return ServicesManager::Instance()->CoinManager()->ShownTotalCoins(); }
    // The tiles that carry the ring of the day the claim button stands for.
    std::vector<int> Ringed()
    {
        // Returns every ringed tile rather than the first, so comparing with a list of one also
        // proves that no other ring is lit.
        std::vector<int> ringed;
        for (int i = 0; i < static_cast<int>(RewardUi().dailyRewardItemControls.size()); ++i)
        {
            if (Tile(i).GetGameObject().FindChild("Today")->ActiveSelf())
            {
                ringed.push_back(i);
            }
        }
        return ringed;
    }

    // Claims through the button once it reads CLAIM, and lets the coins roll in.
    void Claim()
    {
        ASSERT_EQ(ClaimText(), "CLAIM");
        Tap(*RewardUi().claimBtn);
        StepSeconds(0.8f);
    }

    void AdvanceClock(std::int64_t seconds)
    {
        // The step is needed because the panel works out its countdown in a frame, not when the
        // clock changes.
        clock.AdvanceSeconds(seconds);
        Step();
    }
};

TEST_F(DailyRewardTest, FirstOpeningFillsTheTilesAndDayOneIsDue)
{
    OpenPanel();
    ASSERT_EQ(RewardUi().dailyRewardItemControls.size(), 9u);
    for (int i = 0; i < 9; ++i)
    {
        GameObject& tile = Tile(i).GetGameObject();
        EXPECT_EQ(tile.FindChild("DayText")->GetComponent<UiText>()->Text(), "DAY " + std::to_string(i + 1));
        EXPECT_EQ(tile.FindChild("CoinText")->GetComponent<UiText>()->Text(), std::to_string(DayCoins[i]));
        EXPECT_FALSE(tile.FindChild("Claimed")->ActiveSelf());
    }
    // Day one's time is stored as the moment of opening, yet the button reads CLAIM at once: the
    // first day has no wait. Day two gets no time until day one is claimed.
    EXPECT_EQ(StoredTime(1), "2024:3:7:9:5:2");
    EXPECT_EQ(StoredTime(2), "");
    EXPECT_EQ(Reward().CurrentIndex(), 0);
    EXPECT_EQ(ClaimText(), "CLAIM");
    EXPECT_TRUE(ClaimEnabled());
    EXPECT_TRUE(Reward().IsRewardAvailable());
    EXPECT_EQ(RewardUi().nextRewardCoinTxt->Text(), "50");
}

TEST_F(DailyRewardTest, EachClaimStartsTheNextDaysWaitOfTwentyFourHours)
{
    OpenPanel();
    Claim();
    EXPECT_EQ(Total(), 50);
    EXPECT_TRUE(Claimed(1));
    EXPECT_TRUE(Tile(0).GetGameObject().FindChild("Claimed")->ActiveSelf());
    EXPECT_EQ(Reward().CurrentIndex(), 1);
    EXPECT_EQ(RewardUi().nextRewardCoinTxt->Text(), "75");
    EXPECT_EQ(StoredTime(2), "2024:3:7:9:5:2");

    // Day 2 waits; a tap on the disabled button does nothing.
    EXPECT_EQ(ClaimText(), "24:0:0");
    EXPECT_FALSE(ClaimEnabled());
    Tap(*RewardUi().claimBtn);
    // Calling the handler directly goes past the disabled button, so the handler itself has to
    // refuse a claim that is not due.
    Reward().ClaimBtn();
    StepSeconds(0.8f);
    EXPECT_EQ(Total(), 50);
    EXPECT_FALSE(Claimed(2));

    // Claim day 2 at 10:00:00 the next day, later than it fell due.
    clock.Set({2024, 3, 8, 10, 0, 0});
    Step();
    Claim();
    EXPECT_EQ(Total(), 125);
    // The next wait starts at the claim, not at the moment the day fell due. Day 2 was due at
    // 9:05:02 but claimed at 10:00:00, so day 3 is due at 10:00:00 on the 9th, and one second
    // earlier the button reads 0:0:1.
    EXPECT_EQ(StoredTime(3), "2024:3:8:10:0:0");

    AdvanceClock(1);
    EXPECT_EQ(ClaimText(), "23:59:59");
    EXPECT_FALSE(Reward().IsRewardAvailable());
    clock.Set({2024, 3, 9, 9, 59, 59});
    Step();
    EXPECT_EQ(ClaimText(), "0:0:1");
    EXPECT_FALSE(ClaimEnabled());
    AdvanceClock(1);
    EXPECT_EQ(ClaimText(), "CLAIM");
    EXPECT_TRUE(ClaimEnabled());
    EXPECT_TRUE(Reward().IsRewardAvailable());
}

// A claim is on disk before the game goes on: the claimed day, the next day's wait and the coins
// in the frame of the tap, while the balance on screen has yet to roll.
TEST_F(DailyRewardTest, AClaimAndItsCoinsAreWrittenAtOnce)
{
    const std::string path = dataFolder.File("settings.json");
    // Opened before the panel, so that what the panel stores goes to this file.
    world.Settings().Open(path);
    OpenPanel();
    // Reads through a second StoredSettings opened on the file, after pending writes have
    // finished, so the answer comes from disk and not from memory. It gives -1 for a key that is
    // not there.
    auto onDisk = [&](const std::string& key)
    {
        world.Settings().WaitForWrites();
        StoredSettings file;
        file.Open(path, StoredSettings::Access::ReadOnly);
        return file.HasKey(key) ? file.GetInt(key, -1) : -1;
    };
    ASSERT_EQ(onDisk("CLAIMED_DAY_1"), -1);
    ASSERT_EQ(ClaimText(), "CLAIM");
    // Tapped directly instead of through Claim(), which would step another 0.8 s and hide the
    // state in the frame of the tap.
    Tap(*RewardUi().claimBtn);
    EXPECT_EQ(onDisk("CLAIMED_DAY_1"), 1);
    EXPECT_EQ(onDisk("TOTALCOINS"), 50) << "stored while the count has not started";
    EXPECT_EQ(ShownTotal(), 0);
    StepSeconds(0.9f);
    EXPECT_EQ(ShownTotal(), 50);
    EXPECT_EQ(onDisk("TOTALCOINS"), 50);
}

TEST_F(DailyRewardTest, TheRingMarksTheDayTheButtonStandsFor)
{
    OpenPanel();
    EXPECT_EQ(Ringed(), std::vector<int>{0}) << "today's reward, due";
    Claim();
    EXPECT_EQ(Ringed(), std::vector<int>{1}) << "the next day, counting down";
    // The full wait makes day 2 due, but the ring stays on it; only a claim moves the ring on.
    AdvanceClock(static_cast<std::int64_t>(DailyRewardItemController::WaitSeconds));
    EXPECT_EQ(Ringed(), std::vector<int>{1});
    Claim();
    EXPECT_EQ(Ringed(), std::vector<int>{2});
}

TEST_F(DailyRewardTest, MissedDaysWaitWithoutResettingTheCalendar)
{
    OpenPanel();
    Claim();
    // Over six weeks pass, yet the index stays at 1, because it follows the claimed flags and not
    // the date.
    clock.Set({2024, 4, 20, 8, 0, 0});
    Step();
    EXPECT_EQ(Reward().CurrentIndex(), 1);
    EXPECT_EQ(ClaimText(), "CLAIM");
    EXPECT_TRUE(Claimed(1));
}

TEST_F(DailyRewardTest, ClaimingTheLastDayStartsANewCycle)
{
    for (int day = 1; day <= 8; ++day)
    {
        world.Settings().SetInt("CLAIMED_DAY_" + std::to_string(day), 1);
    }
    // Two full days before the fixture's clock, so day 9 is due as soon as the panel opens.
    world.Settings().SetString("TIME_DAY_9", "2024:3:5:9:5:2");
    world.Settings().SetInt("TOTALCOINS", 1000);
    OpenPanel();
    EXPECT_EQ(Reward().CurrentIndex(), 8);
    EXPECT_EQ(Ringed(), std::vector<int>{8});
    EXPECT_TRUE(Tile(7).GetGameObject().FindChild("Claimed")->ActiveSelf());
    EXPECT_EQ(RewardUi().nextRewardCoinTxt->Text(), "500");

    Claim();
    EXPECT_EQ(Total(), 1500);
    for (int day = 1; day <= 9; ++day)
    {
        // The default of -1 shows that the flags are stored as 0, not deleted.
        EXPECT_EQ(world.Settings().GetInt("CLAIMED_DAY_" + std::to_string(day), -1), 0) << day;
        EXPECT_FALSE(Tile(day - 1).GetGameObject().FindChild("Claimed")->ActiveSelf()) << day;
    }
    EXPECT_EQ(Reward().CurrentIndex(), 0);
    EXPECT_EQ(Ringed(), std::vector<int>{0});
    // The new cycle starts like the first one: day one is stored as now and can be claimed without
    // a wait.
    EXPECT_EQ(StoredTime(1), "2024:3:7:9:5:2");
    EXPECT_EQ(ClaimText(), "CLAIM");
    EXPECT_EQ(RewardUi().nextRewardCoinTxt->Text(), "50");
}

TEST_F(DailyRewardTest, ReopeningRecomputesTheDayButDoesNotRefillTheTiles)
{
    OpenPanel();
    Close();
    UiText* label = Tile(0).GetGameObject().FindChild("DayText")->GetComponent<UiText>();
    // A marker text: filling the tiles again would overwrite it with "DAY 1".
    label->SetText("seen before");
    // Claimed elsewhere (another run of the app) since the panel was first filled.
    world.Settings().SetInt("CLAIMED_DAY_1", 1);
    world.Settings().SetInt("CLAIMED_DAY_2", 1);
    world.Settings().SetString("TIME_DAY_3", "2024:3:7:9:0:0");

    Reopen();
    EXPECT_EQ(label->Text(), "seen before");
    EXPECT_EQ(Reward().CurrentIndex(), 2);
    EXPECT_EQ(Ringed(), std::vector<int>{2});
    EXPECT_EQ(RewardUi().nextRewardCoinTxt->Text(), "100");
    // 5 minutes 2 seconds have passed since 9:00:00, which leaves 23:54:58 of the 24 hours.
    EXPECT_EQ(ClaimText(), "23:54:58");
}

TEST_F(DailyRewardTest, FreeCoinsAreOfferedOnlyWithAVideoReady)
{
    OpenPanel();
    // No ad network has a rewarded video here.
    EXPECT_FALSE(RewardUi().freeCoinsBtn->ActiveSelf());
    // Switched on by hand so that the last check proves reopening decides afresh, not that the
    // button merely stayed hidden.
    RewardUi().freeCoinsBtn->SetActive(true);
    Close();
    Reopen();
    EXPECT_FALSE(RewardUi().freeCoinsBtn->ActiveSelf());
}

TEST_F(DailyRewardTest, WaitEndsExactlyTwentyFourHoursAfterItStarted)
{
    world.Settings().SetInt("CLAIMED_DAY_1", 1);
    // Started 23:59:59 before the fixture's clock, so one second is left. An hour past the end the
    // remaining time is still 0, never negative.
    world.Settings().SetString("TIME_DAY_2", "2024:3:6:9:5:3");
    OpenPanel();
    EXPECT_EQ(ClaimText(), "0:0:1");
    EXPECT_DOUBLE_EQ(Tile(1).TimeRemains(), 1.0);
    AdvanceClock(1);
    EXPECT_DOUBLE_EQ(Tile(1).TimeRemains(), 0.0);
    EXPECT_EQ(ClaimText(), "CLAIM");
    AdvanceClock(3600);
    EXPECT_DOUBLE_EQ(Tile(1).TimeRemains(), 0.0);
    EXPECT_EQ(ClaimText(), "CLAIM");
}

// The clock was set far ahead once, then back: the wait never grows beyond one day.
TEST_F(DailyRewardTest, StoredTimeInTheFutureCountsAsNow)
{
    world.Settings().SetInt("CLAIMED_DAY_1", 1);
    OpenPanel();
    // The first value is ahead by a single second, the smallest step that counts as the future.
    // Each one is replaced by the current time within one frame, which restarts the full wait.
    for (const char* stored : {"2024:3:7:9:5:3", "2025:1:1:0:0:0", "9999:12:31:23:59:59"})
    {
        SCOPED_TRACE(stored);
        world.Settings().SetString("TIME_DAY_2", stored);
        Step();
        EXPECT_DOUBLE_EQ(Tile(1).TimeRemains(), 24.0 * 3600.0);
        EXPECT_EQ(ClaimText(), "24:0:0");
        EXPECT_EQ(StoredTime(2), "2024:3:7:9:5:2") << "stored again as now";
    }
    AdvanceClock(24 * 3600);
    EXPECT_EQ(ClaimText(), "CLAIM");
}

TEST_F(DailyRewardTest, DamagedStoredTimeCountsAsDue)
{
    world.Settings().SetInt("CLAIMED_DAY_1", 1);
    OpenPanel();
    // Covers missing parts, an empty last part, a month, day or hour out of range, stray letters,
    // a sign, a space and a year too large for a 32-bit integer. Unreadable text ends the wait, so
    // a damaged setting cannot lock the player out.
    for (const char* stored :
         {"", "garbage", "2024:3:7:9:5", "2024:3:7:9:5:", "2024:13:7:9:5:2", "2024:2:30:9:5:2", "2024:3:7:24:0:0",
          "2024:3:7:9:5:x", "2024:3:7:9:5:2x", "-2024:3:7:9:5:2", "2024: 3:7:9:5:2", "99999999999:3:7:9:5:2", "::::::"})
    {
        SCOPED_TRACE(stored);
        world.Settings().SetString("TIME_DAY_2", stored);
        Step();
        EXPECT_DOUBLE_EQ(Tile(1).TimeRemains(), 0.0);
        EXPECT_EQ(ClaimText(), "CLAIM");
    }
    world.Settings().DeleteKey("TIME_DAY_2");
    Step();
    EXPECT_EQ(ClaimText(), "CLAIM");

    // Parts after the sixth are not read.
    world.Settings().SetString("TIME_DAY_2", "2024:3:7:9:5:2:junk");
    Step();
    // A full wait, not CLAIM, shows that the first six parts were read as a valid time.
    EXPECT_EQ(ClaimText(), "24:0:0");
}

TEST_F(DailyRewardTest, FlagsLeftFromALongerTableStartANewCycle)
{
    // With all nine flags set there is no unclaimed day to point at, so opening the panel has to
    // clear them and begin again at day one.
    for (int day = 1; day <= 9; ++day)
    {
        world.Settings().SetInt("CLAIMED_DAY_" + std::to_string(day), 1);
    }
    OpenPanel();
    EXPECT_EQ(Reward().CurrentIndex(), 0);
    EXPECT_FALSE(Claimed(1));
    EXPECT_FALSE(Claimed(9));
    EXPECT_EQ(ClaimText(), "CLAIM");
}

TEST(DailyRewardStoredTime, WritesSixNumbersWithoutLeadingZerosAndReadsThemBack)
{
    const LocalDateTime time{2031, 1, 2, 0, 7, 9};
    const std::string text = StoredDayTime::Format(time);
    EXPECT_EQ(text, "2031:1:2:0:7:9");
    LocalDateTime read;
    ASSERT_TRUE(StoredDayTime::Parse(text, read));
    EXPECT_EQ(read, time);
    // Leading zeros written by someone else still read.
    ASSERT_TRUE(StoredDayTime::Parse("2031:01:02:00:07:09", read));
    EXPECT_EQ(read, time);
}

} // namespace
