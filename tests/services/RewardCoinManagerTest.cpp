/*
 * Checks the rolling coin counters: a reward or charge waits for a pause, then counts the number
 * from its start to its end over half a second. The two counters differ. The total is stored at
 * once and only its shown value rolls, while the collected coins are themselves rewritten frame by
 * frame. The fixture loads a scene holding the services, and the tests start counts through
 * Rewards(), step frames and read the results from Coins(). A substitute audio backend counts the
 * reward sound.
 */
#include "services/RewardCoinManager.h"

#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/StoredSettings.h"
#include "scenes/GameContent.h"
#include "scenes/ServicesBuilder.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "tests/support/GameFixture.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Lumora;

namespace
{

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

// Counts the one-shot clips started, by name.
class CountingAudio : public Engine::AudioBackend
{
  public:
    int rewarded = 0;

    VoiceId Play(const Engine::AudioClip& clip, bool loop, float) override
    {
        rewarded += clip.Name() == "rewarded" ? 1 : 0;
        // Just looping clips get a voice number. A one-shot returns 0, which IsPlaying reports as
        // not playing.
        return loop ? ++lastVoice : 0;
    }
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    bool IsPlaying(VoiceId voice) const override { return voice != 0; }

  private:
    VoiceId lastVoice = 0;
};

// A scene with the service registry alone.
class RewardCoinManagerTest : public GameFixture
{
  protected:
    RewardCoinManagerTest()
    {
        auto content = std::make_shared<const GameContent>(std::make_shared<DesignerData>());
        // The builder captures the shared pointer by value, so the content lives as long as the
        // registered scene, well past this constructor.
        world.RegisterScene("Services", [content](Engine::World& w) { ServicesBuilder::Build(w, *content); });
        world.SetAudioBackend(&audio);
        LoadScene("Services");
        Step();
    }
    // The audio member is destroyed before the base fixture and its world, so the world has to let
    // go of it first.
    ~RewardCoinManagerTest() override { world.SetAudioBackend(nullptr); }

    CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }
    RewardCoinManager& Rewards() { return *ServicesManager::Instance()->RewardCoinManager(); }

    CountingAudio audio;
};

enum class Op
{
    RewardTotal,
    RemoveTotal,
    RewardCollected,
    RemoveCollected,
};

struct CountCase
{
    const char* name;
    Op op;
    int start;
    // Not passed on for RemoveCollected, which empties the counter whatever it holds.
    int amount;
    int end;
};

class RewardCoinCountTest : public RewardCoinManagerTest, public ::testing::WithParamInterface<CountCase>
{
  protected:
    bool OnTotal() const { return GetParam().op == Op::RewardTotal || GetParam().op == Op::RemoveTotal; }
    // The total as its displays show it.
    int Counter() { return OnTotal() ? Coins().ShownTotalCoins() : Coins().CollectedCoins(); }
};

TEST_P(RewardCoinCountTest, CountsFromStartToExactlyTheEndAfterThePause)
{
    const CountCase& c = GetParam();
    if (OnTotal())
    {
        Coins().SetTotalCoins(c.start);
    }
    else
    {
        Coins().SetCollectedCoins(c.start);
    }
    // The parameter order differs: rewards take the amount first, RemoveTotalCoins the delay
    // first. Swapped arguments would still compile, as int and float convert to each other.
    switch (c.op)
    {
    case Op::RewardTotal:
        Rewards().RewardTotalCoins(c.amount, 0.3f);
        break;
    case Op::RemoveTotal:
        Rewards().RemoveTotalCoins(0.3f, c.amount);
        break;
    case Op::RewardCollected:
        Rewards().RewardCollectedCoins(c.amount, 0.3f);
        break;
    case Op::RemoveCollected:
        Rewards().RemoveCollectedCoins(0.3f);
        break;
    }
    const bool gain = c.op == Op::RewardTotal || c.op == Op::RewardCollected;
    // The sound belongs to gains and starts with the call, before the pause. Charges are silent.
    EXPECT_EQ(audio.rewarded, gain ? 1 : 0);
    if (OnTotal())
    {
        EXPECT_EQ(Coins().TotalCoins(), c.end) << "the balance is stored at once";
    }

    // 0.28 s is just short of the 0.3 s pause, so the number must not have moved yet.
    StepSeconds(0.28f);
    EXPECT_EQ(Counter(), c.start);
    // Every frame of the count lies between start and end and moves only toward the end.
    const bool up = c.end >= c.start;
    int previous = c.start;
    bool moved = false;
    // 40 frames are about 0.67 s, which covers the rest of the pause and the whole half-second
    // count.
    for (int frame = 0; frame < 40; ++frame)
    {
        Step();
        const int value = Counter();
        EXPECT_TRUE(up ? (value >= previous && value <= c.end) : (value <= previous && value >= c.end))
            << "frame " << frame << ": " << value;
        moved = moved || value != c.start;
        previous = value;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(Counter(), c.end);
}

// A charge may take the total below zero: 10 - 30 ends at -20. The last argument names each test
// after its row.
INSTANTIATE_TEST_SUITE_P(Counters, RewardCoinCountTest,
                         ::testing::Values(CountCase{"Reward", Op::RewardTotal, 100, 25, 125},
                                           CountCase{"Remove", Op::RemoveTotal, 100, 30, 70},
                                           CountCase{"RemoveBelowZero", Op::RemoveTotal, 10, 30, -20},
                                           CountCase{"RewardCollected", Op::RewardCollected, 100, 25, 125},
                                           CountCase{"Drain", Op::RemoveCollected, 37, 0, 0},
                                           // The ends of the 32-bit range hold instead of wrapping round.
                                           CountCase{"RewardAtTheTop", Op::RewardTotal, IntMax - 10, 25, IntMax},
                                           CountCase{"RemoveAtTheBottom", Op::RemoveTotal, IntMin + 10, 25, IntMin},
                                           CountCase{"RewardCollectedAtTheTop", Op::RewardCollected, IntMax - 1, IntMax,
                                                     IntMax}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(RewardCoinCountedValue, EasesOutInFloatAndCutsTowardZero)
{
    // The third argument is the elapsed share t of the count, eased as 1 - (1 - t)^2, so half the
    // time gives 0.75 of the way.
    EXPECT_EQ(RewardCoinManager::CountedValue(100, 125, 0.0f), 100);
    EXPECT_EQ(RewardCoinManager::CountedValue(100, 125, 0.5f), 118); // 100 + 25 * 0.75 = 118.75
    EXPECT_EQ(RewardCoinManager::CountedValue(10, -20, 0.5f), -12);  // -12.5 goes up to -12, not down to -13
    EXPECT_EQ(RewardCoinManager::CountedValue(100, 125, 1.0f), 125);
    // A float cannot hold this balance; the end is still written exactly.
    EXPECT_EQ(RewardCoinManager::CountedValue(16777217, 16777219, 1.0f), 16777219);
    // Floats just below 2^31 are 128 apart, so IntMax - 5 becomes 2^31, one more than an int can
    // hold. The result has to be capped before it is converted.
    EXPECT_EQ(RewardCoinManager::CountedValue(IntMax - 5, IntMax, 0.5f), IntMax);
    // The distance between these two is 2^32 - 1, too large for an int subtraction.
    EXPECT_EQ(RewardCoinManager::CountedValue(IntMin, IntMax, 0.0f), IntMin);
}

TEST_F(RewardCoinManagerTest, NoPauseStillStartsInTheNextFrame)
{
    Coins().SetTotalCoins(100);
    Rewards().RewardTotalCoins(25, 0.0f);
    EXPECT_EQ(Coins().ShownTotalCoins(), 100);
    Step();
    // One frame is 1/30 of the half second; eased that is about 0.066, and 25 times that is 1.64,
    // so 101 after the cut.
    EXPECT_EQ(Coins().ShownTotalCoins(), 101); // 100 + 25 * ease(1/30)
    StepSeconds(0.5f);
    EXPECT_EQ(Coins().ShownTotalCoins(), 125);
}

TEST_F(RewardCoinManagerTest, NothingToAddStillPlaysTheSoundAndNeverOverwritesTheBalance)
{
    Coins().SetTotalCoins(100);
    Rewards().RewardTotalCoins(0, 0.1f);
    EXPECT_EQ(audio.rewarded, 1);
    // The pause is over and the count is 0.2 s in when the balance changes.
    StepSeconds(0.3f);
    // Coins that reach the balance during a count are kept, on screen too.
    Coins().SetTotalCoins(500);
    Step();
    EXPECT_EQ(Coins().TotalCoins(), 500);
    EXPECT_EQ(Coins().ShownTotalCoins(), 500);
    // The count would end 0.6 s after its call, so by now it has finished without putting 100
    // back.
    StepSeconds(0.35f);
    EXPECT_EQ(Coins().TotalCoins(), 500);
    EXPECT_EQ(Coins().ShownTotalCoins(), 500);
}

// Counts that overlap each store their change at once, and the balance on screen lands on the
// stored one when the last of them ends, whatever their order.
TEST_F(RewardCoinManagerTest, OverlappingCountsEndOnTheStoredBalance)
{
    struct Grant
    {
        float after; // seconds after the previous grant
        int amount;  // negative for a charge
        float delay;
    };
    struct Case
    {
        const char* what;
        std::vector<Grant> grants;
        int end;
    };
    // Each end is 100 plus the sum of the amounts. In the first row the charge arrives at 0.4 s,
    // inside the first count, which runs from 0.3 s to 0.8 s. In the third the later grant is done
    // at 0.6 s, the earlier one at 1.0 s.
    const Case cases[] = {
        {"claim, then an unlock during its count", {{0.0f, 30, 0.3f}, {0.4f, -100, 0.2f}}, 30},
        {"a second grant during the first one's pause", {{0.0f, 30, 0.3f}, {0.1f, 20, 0.2f}}, 150},
        {"a second grant starting later but ending first", {{0.0f, 30, 0.5f}, {0.1f, 20, 0.0f}}, 150},
        {"three at once", {{0.0f, 10, 0.0f}, {0.0f, 20, 0.0f}, {0.0f, -5, 0.0f}}, 125},
    };
    for (const Case& c : cases)
    {
        Coins().SetTotalCoins(100);
        int stored = 100;
        for (const Grant& g : c.grants)
        {
            StepSeconds(g.after);
            if (g.amount >= 0)
            {
                Rewards().RewardTotalCoins(g.amount, g.delay);
            }
            else
            {
                // The sign only selects the operation; the charge itself is passed as a positive
                // amount.
                Rewards().RemoveTotalCoins(g.delay, -g.amount);
            }
            stored += g.amount;
            EXPECT_EQ(Coins().TotalCoins(), stored) << c.what;
        }
        // While they run the screen shows a value between the lowest and highest it could.
        int shown = Coins().ShownTotalCoins();
        // 90 frames are 1.5 s, longer than the slowest count needs, so no count runs on into the
        // next row.
        for (int frame = 0; frame < 90; ++frame)
        {
            Step();
            shown = Coins().ShownTotalCoins();
            EXPECT_GE(shown, 0) << c.what << " frame " << frame;
            EXPECT_LE(shown, 150) << c.what << " frame " << frame;
        }
        EXPECT_EQ(shown, c.end) << c.what;
        EXPECT_EQ(Coins().TotalCoins(), c.end) << c.what;
    }
}

TEST_F(RewardCoinManagerTest, ChangesDuringThePauseCountAndDuringTheCountAreOverwritten)
{
    Coins().SetCollectedCoins(10);
    Rewards().RewardCollectedCoins(25, 0.3f);
    StepSeconds(0.1f);
    // The start is read when the pause ends, not at the call, so these 5 coins are included: 10 +
    // 5 + 25 = 40.
    Coins().AddCollectedCoins(5); // a coin picked up while the count waits
    StepSeconds(0.4f);
    // The count is 0.2 s in and works from its own start and end, so its next frame writes over
    // the 1000.
    Coins().SetCollectedCoins(1000);
    Step();
    EXPECT_LT(Coins().CollectedCoins(), 40);
    StepSeconds(0.5f);
    EXPECT_EQ(Coins().CollectedCoins(), 40);
}

TEST_F(RewardCoinManagerTest, ACountUnderWayFinishesAcrossASceneChange)
{
    Coins().SetTotalCoins(100);
    Rewards().RewardTotalCoins(25, 0.2f);
    StepSeconds(0.3f);
    LoadScene("Services"); // the new scene's registry gives way to the first one
    // The count had 0.4 s left at the scene change. Had it ended with the old scene, the shown
    // total would have stopped short of 125.
    StepSeconds(0.5f);
    EXPECT_EQ(Coins().ShownTotalCoins(), 125);
    EXPECT_EQ(Coins().TotalCoins(), 125);
}

TEST_F(RewardCoinManagerTest, GrantsAndChargesAreInTheFileBeforeTheirPauseEnds)
{
    const std::string path = dataFolder.File("settings.json");
    world.Settings().Open(path);
    auto onDisk = [&]
    {
        // Writes finish in the background, so the file is read only after they are done. A
        // separate settings object reads it, which shows what is on disk and not what the world
        // holds in memory; -1 would mean the key is absent.
        world.Settings().WaitForWrites();
        Engine::StoredSettings file;
        file.Open(path, Engine::StoredSettings::Access::ReadOnly);
        return file.GetInt("TOTALCOINS", -1);
    };
    Coins().SetTotalCoins(100);
    Rewards().RewardTotalCoins(40, 0.3f);
    // No frame has been stepped since the reward, so the call itself must have saved the new
    // total.
    EXPECT_EQ(onDisk(), 140);
    Step();
    Rewards().RemoveTotalCoins(0.2f, 90);
    EXPECT_EQ(onDisk(), 50);
    // One frame has passed, still inside both pauses, so the screen shows the old 100 while the
    // file already holds 140 - 90 = 50.
    EXPECT_EQ(Coins().ShownTotalCoins(), 100) << "nothing has rolled yet";
}

} // namespace
