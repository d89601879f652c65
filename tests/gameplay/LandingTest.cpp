/*
 * Plays short levels through the LevelFixture helpers and checks what happens when the ball lands:
 * which platform is the next target, which landings count, how a platform dips and when the column
 * changes colour. Some tests let the ball climb by itself and sample the manager while stepping.
 * Others set the ball's height by hand and call the bounce directly, so that no frame passes
 * between cause and check. A platform's height in these levels follows from its place: with a
 * spacing of 3 the first three stand at 3, 6 and 9.
 */
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "gameplay/EffectManager.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PlayerController.h"
#include "tests/support/LevelFixture.h"

#include <algorithm>
#include <map>

using namespace Engine;
using namespace Lumora;

namespace
{

class LandingTest : public LevelFixture
{
  protected:
    static Color BodyColor(const PlatformController* platform)
    {
        return platform->GetGameObject().GetComponent<Renderer>()->GetMaterial().GetColor();
    }

    // Pair index of every landing the level counts, in order, until the ball is on the top.
    std::vector<int> PairAfterEachCountedLanding()
    {
        // An entry is added when the passed count is seen to change, after the landing has been
        // handled. The index therefore already includes a switch made by that same landing.
        std::vector<int> pairs;
        int passed = 0;
        StepUntil(
            [&]
            {
                if (Manager().CurrentPassedPlatform() != passed)
                {
                    passed = Manager().CurrentPassedPlatform();
                    pairs.push_back(Manager().PlatformColorConfigIndex());
                }
                return Ball().PlayerState() == Player_CompletedLevel;
            },
            6000);
        return pairs;
    }
};

} // namespace

TEST_F(LandingTest, TheNextPlatformIsTheLowestAboveTheLastLandingOrTheLandingItselfAtTheTop)
{
    StartLevel(StillLevel({3})); // platforms at 3, 6 and 9
    EXPECT_FLOAT_EQ(Manager().GetHigherPlatformPoint(), 3.0f) << "from the start height 0";
    std::map<float, float> nextFrom;
    StepUntil(
        [&]
        {
            // The map's emplace keeps the first value stored for a key, so each target height
            // records the answer seen when it first became the target; later frames with the same
            // target change nothing.
            nextFrom.emplace(Ball().TargetY(), Manager().GetHigherPlatformPoint());
            return Ball().PlayerState() == Player_CompletedLevel;
        },
        1200);
    EXPECT_EQ(nextFrom, (std::map<float, float>{{0.0f, 3.0f}, {3.0f, 6.0f}, {6.0f, 9.0f}, {9.0f, 9.0f}}));
}

// Five platforms are planned but only those at 3, 6 and 9 are placed. Height 9 already counts as
// highest although the plan goes on, and so does 12, which lies above anything placed.
TEST_F(LandingTest, OnlyPlacedPlatformsDecideTheHighestPoint)
{
    DesignerData data = StillLevel({5});
    data.ingameManager.startPlatforms = 3;
    StartLevel(data);
    ASSERT_EQ(Manager().TotalPlatform(), 5);
    struct Case
    {
        float y;
        bool highest;
    };
    for (const Case c : {Case{9.0f, true}, Case{8.5f, false}, Case{3.0f, false}, Case{12.0f, true}})
    {
        EXPECT_EQ(Manager().IsHighestPoint(c.y), c.highest) << "height " << c.y;
    }
}

TEST_F(LandingTest, BouncingTwiceOnOnePlatformDipsItTwiceButCountsItOnce)
{
    StartLevel(StillLevel({3}));
    PlatformController* lowest = Manager().ListPlatformControl()[0];
    PlatformController* middle = Manager().ListPlatformControl()[1];

    // The ball has just left the ground: nothing stands below it, so nothing happens.
    ASSERT_LT(Ball().GetTransform().Position().y, 3.0f);
    // Called by hand with no step in between, so a changed height or count can only come from this
    // call.
    Manager().BounceTheClosestPlatform();
    EXPECT_EQ(Manager().CurrentPassedPlatform(), 0);
    EXPECT_FLOAT_EQ(Height(lowest), 3.0f);
    EXPECT_TRUE(Effects().ListCircleFade().empty());

    // Over the middle platform, the closest one below is the middle one, not the lowest.
    Ball().GetTransform().SetPosition(Vector3(0.0f, 6.5f, 0.0f));
    Manager().BounceTheClosestPlatform();
    const float afterFirstDip = Height(middle);
    EXPECT_LT(afterFirstDip, 6.0f);
    EXPECT_FLOAT_EQ(Height(lowest), 3.0f);
    EXPECT_EQ(Manager().CurrentPassedPlatform(), 1);
    EXPECT_EQ(Manager().StepCount(), 1);

    // The ball is still at 6.5, so the middle platform is found again. It sinks further, but the
    // passed count and the step count stay at 1.
    Manager().BounceTheClosestPlatform();
    EXPECT_LT(Height(middle), afterFirstDip) << "the second dip starts from the lowered height";
    EXPECT_EQ(Manager().CurrentPassedPlatform(), 1);
    EXPECT_EQ(Manager().StepCount(), 1);

    // A lower platform after a higher one is not counted either.
    Ball().GetTransform().SetPosition(Vector3(0.0f, 3.5f, 0.0f));
    Manager().BounceTheClosestPlatform();
    EXPECT_LT(Height(lowest), 3.0f);
    EXPECT_EQ(Manager().CurrentPassedPlatform(), 1);
}

TEST_F(LandingTest, ADipSinksFourTenthsAndComesBackExactly)
{
    StartLevel(StillLevel({3}));
    PlatformController* platform = Manager().ListPlatformControl()[2];
    platform->Bounce();
    // Sampling starts before the first step because Bounce itself already lowers the platform.
    float lowest = Height(platform);
    for (int frame = 0; frame < 20; ++frame)
    {
        Step();
        lowest = std::min(lowest, Height(platform));
    }
    EXPECT_NEAR(lowest, 9.0f - 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(Height(platform), 9.0f);
}

TEST_F(LandingTest, EveryJumpStepsCountedLandingsTheColumnTakesTheNextPairAlternating)
{
    StartLevel(StillLevel({9}, 2));
    const std::vector<int> pairs = PairAfterEachCountedLanding();
    // Landing 2, 4, 6 and 8 switch the pair: 1, 0, 1, 0.
    EXPECT_EQ(pairs, (std::vector<int>{0, 1, 1, 0, 0, 1, 1, 0, 0}));
    EXPECT_EQ(audio.Count("change_color"), 4);
}

TEST_F(LandingTest, AJumpStepsOfZeroOrLessNeverRecolours)
{
    for (const int jumpSteps : {0, -1})
    {
        StartLevel(StillLevel({5}, jumpSteps));
        const std::vector<int> pairs = PairAfterEachCountedLanding();
        // Parentheses matter here: this builds five zeros, one per counted landing, while braces
        // would build the two values 5 and 0.
        EXPECT_EQ(pairs, std::vector<int>(5, 0)) << "jumpSteps " << jumpSteps;
        EXPECT_EQ(audio.Count("change_color"), 0) << "jumpSteps " << jumpSteps;
        EXPECT_EQ(BodyColor(Manager().ListPlatformControl().back()), TwoPairs()[0].PlatformColor());
    }
}

// With one jump step the first landing already switches to pair 1, and the recolouring then climbs
// from platform to platform.
TEST_F(LandingTest, TheNewColoursTravelUpTheColumnOnePlatformAtATime)
{
    DesignerData data = StillLevel({6}, 1);
    StartLevel(data);
    const std::vector<PlatformController*> column = Manager().ListPlatformControl();
    const Color first = TwoPairs()[0].PlatformColor();
    ASSERT_TRUE(StepUntilLanding());
    ASSERT_EQ(Manager().PlatformColorConfigIndex(), 1);

    // The frame in which each platform starts leaving the first pair's colour.
    std::vector<int> startFrame(column.size(), -1);
    // Colours are read before each step, so frame 0 is the state right after the landing.
    // Comparing for exact equality catches the first small change of a fade, not its end.
    for (int frame = 0; frame < 40; ++frame)
    {
        for (size_t i = 0; i < column.size(); ++i)
        {
            if (startFrame[i] < 0 && !(BodyColor(column[i]) == first))
            {
                startFrame[i] = frame;
            }
        }
        Step();
    }
    for (size_t i = 0; i < column.size(); ++i)
    {
        ASSERT_GE(startFrame[i], 0) << "platform " << i << " was recoloured";
        if (i > 0)
        {
            // One platform every 0.05 s, that is every three frames, bottom first.
            EXPECT_EQ(startFrame[i] - startFrame[i - 1], 3) << "platform " << i;
        }
    }
    EXPECT_EQ(BodyColor(column.back()), TwoPairs()[1].PlatformColor());
}
