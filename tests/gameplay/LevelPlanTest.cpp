/*
 * Checks how designer data becomes a level: groups are turned into a plan of platform records, the
 * first part of the plan is placed in the world, and the rest follows on request. The random parts
 * are checked by drawing many plans and collecting the values seen, while fixed bounds and
 * frequencies of 1 make other cases exact. Further tests cover which level record is chosen from
 * the saved or testing level, and what a level without a record looks like. The stored settings
 * outlive a level start, so tests that need a certain saved level write it before loading.
 */
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/UiImage.h"
#include "gameplay/IngameManager.h"
#include "gameplay/ItemController.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PoolManager.h"
#include "screens/IngameViewController.h"
#include "screens/PlayingViewController.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/LevelFixture.h"

#include <cmath>
#include <map>
#include <set>

using namespace Engine;
using namespace Lumora;

namespace
{

// Adds plan drawing and coin counting to the level fixture.
class LevelPlanTest : public LevelFixture
{
  protected:
    // Loads the level anew, which draws a fresh plan from the world's running random state.
    const std::vector<PlatformCreationData>& DrawPlan(const DesignerData& data)
    {
        StartLevel(data);
        return Manager().ListPlatformCreationData();
    }

    // Looks at direct children only and counts those that are active and carry an ItemController,
    // so a coin that is attached but switched off is left out.
    static int ActiveCoinsOn(PlatformController* platform)
    {
        int coins = 0;
        const Transform& t = platform->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i)
        {
            const GameObject& child = t.GetChild(i)->GetGameObject();
            coins += child.ActiveSelf() && child.GetComponent<ItemController>() != nullptr ? 1 : 0;
        }
        return coins;
    }
};

// Each group is told apart by its own shape and size.
PlatformConfig::Fields Group(PlatformType type, PlatformSize size, int minPlatform, int maxPlatform)
{
    // Fields not set here keep their defaults, so groups made by this helper differ only in shape,
    // size and platform bounds.
    PlatformConfig::Fields g;
    g.platformType = type;
    g.platformSize = size;
    g.minPlatform = minPlatform;
    g.maxPlatform = maxPlatform;
    return g;
}

} // namespace

TEST_F(LevelPlanTest, EveryGroupIsUsedOnceAsOneRunOfCountPlusOnePlatforms)
{
    DesignerData data = BaseData();
    // Default bounds (1, 1) give exactly 2 platforms; (2, 5) gives 3, 4 or 5 and never 6.
    data.levels.push_back(Level({Group(PlatformType::SQUARE, PlatformSize::SMALL, 2, 5),
                                 Group(PlatformType::HEXAGON, PlatformSize::NORMAL, 1, 1),
                                 Group(PlatformType::CIRCLE, PlatformSize::BIG, 0, 3)}));
    // These sets gather results over all 40 draws. A single draw can only show that a length is
    // allowed; the sets show that each allowed length also turns up.
    std::set<int> runsOfSquares;
    std::set<int> runsOfCircles;
    std::set<std::vector<int>> orders;
    for (int run = 0; run < 40; ++run)
    {
        const std::vector<PlatformCreationData>& plan = DrawPlan(data);
        // Cut the plan into runs of equal shape.
        std::vector<std::pair<PlatformType, int>> runs;
        for (const PlatformCreationData& r : plan)
        {
            // The three groups have different shapes, so a change of shape is a change of group. A
            // group split by another one would show up as an extra run.
            if (runs.empty() || runs.back().first != r.PlatformType())
            {
                runs.push_back({r.PlatformType(), 0});
            }
            ++runs.back().second;
        }
        ASSERT_EQ(runs.size(), 3u) << "each group is one run, and each is used once";
        std::vector<int> order;
        std::map<PlatformType, int> lengths;
        for (const auto& [type, length] : runs)
        {
            lengths[type] = length;
            order.push_back(static_cast<int>(type));
        }
        // Three runs alone would also fit square, hexagon, square. Three different keys as well
        // rule out a group used twice.
        ASSERT_EQ(lengths.size(), 3u);
        orders.insert(order);
        EXPECT_EQ(lengths[PlatformType::HEXAGON], 2);
        EXPECT_GE(lengths[PlatformType::SQUARE], 3);
        EXPECT_LE(lengths[PlatformType::SQUARE], 5);
        // Bounds (0, 3) draw 0, 1 or 2, and the extra platform makes that 1, 2 or 3.
        EXPECT_GE(lengths[PlatformType::CIRCLE], 1);
        EXPECT_LE(lengths[PlatformType::CIRCLE], 3);
        runsOfSquares.insert(lengths[PlatformType::SQUARE]);
        runsOfCircles.insert(lengths[PlatformType::CIRCLE]);
        EXPECT_EQ(Manager().TotalPlatform(), static_cast<int>(plan.size()));
        for (const PlatformCreationData& r : plan)
        {
            // Size travels with its group.
            const PlatformSize expected = r.PlatformType() == PlatformType::SQUARE    ? PlatformSize::SMALL
                                          : r.PlatformType() == PlatformType::HEXAGON ? PlatformSize::NORMAL
                                                                                      : PlatformSize::BIG;
            EXPECT_EQ(r.PlatformSize(), expected);
        }
    }
    EXPECT_EQ(runsOfSquares, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(runsOfCircles, (std::set<int>{1, 2, 3}));
    // Three groups can stand in six orders, so more than two different ones must appear in 40
    // draws.
    EXPECT_GT(orders.size(), 2u) << "the groups are shuffled at each level start";
}

TEST_F(LevelPlanTest, RecordsCopyTheGroupAndDrawXAndCoinsWithinTheirBounds)
{
    PlatformConfig::Fields g;
    // Equal bounds fix the count at 30 + 1 = 31 records, so ten draws give 310 samples for the
    // range checks below.
    g.minPlatform = 30;
    g.maxPlatform = 30;
    g.platformDistance = 4;
    g.minXAxisDevitation = -2.0f;
    g.maxXAxisDevitation = 2.0f;
    g.movingPlatformFrequency = 0.25f;
    // The negative distance must come back with its sign: the plan copies it and does not clamp it
    // or make it positive.
    g.movingLeftDistance = -1.5f;
    g.movingRightDistance = 0.75f;
    g.movingSpeed = 2.5f;
    g.lerpType = LerpType::EaseOutQuad;
    g.coinFrequency = 0.4f;
    g.minCoinNumber = 0;
    g.maxCoinNumber = 3;
    DesignerData data = BaseData();
    data.levels.push_back(Level({g}));

    std::set<int> coinCounts;
    // Both extremes start at 0, inside the allowed range, so they can only move outwards as
    // samples arrive.
    float lowestX = 0.0f;
    float highestX = 0.0f;
    for (int run = 0; run < 10; ++run)
    {
        for (const PlatformCreationData& r : DrawPlan(data))
        {
            EXPECT_EQ(r.PlatformDistance(), 4.0f);
            EXPECT_FLOAT_EQ(r.CoinFrequency(), 0.4f);
            EXPECT_GE(r.XAxisDevitation(), -2.0f);
            EXPECT_LE(r.XAxisDevitation(), 2.0f);
            lowestX = std::min(lowestX, r.XAxisDevitation());
            highestX = std::max(highestX, r.XAxisDevitation());
            coinCounts.insert(r.CoinNumber());
            const PlatformActionData& a = r.PlatformActionData();
            EXPECT_FLOAT_EQ(a.MovingPlatformFrequency(), 0.25f);
            EXPECT_FLOAT_EQ(a.MovingLeftDistance(), -1.5f);
            EXPECT_FLOAT_EQ(a.MovingRightDistance(), 0.75f);
            EXPECT_FLOAT_EQ(a.MovingSpeed(), 2.5f);
            EXPECT_EQ(a.LerpType(), LerpType::EaseOutQuad);
        }
    }
    EXPECT_EQ(coinCounts, (std::set<int>{0, 1, 2})) << "the upper coin bound is never drawn";
    // Staying within the bounds would also hold for a constant. Reaching below -1.5 and above 1.5
    // shows that the draw spreads over nearly the whole range from -2 to 2.
    EXPECT_LT(lowestX, -1.5f);
    EXPECT_GT(highestX, 1.5f);
}

TEST_F(LevelPlanTest, FirstPlatformStandsAtXZeroAndFirstAndLastNeverSlideNorCarryCoins)
{
    PlatformConfig::Fields g;
    g.platformSize = PlatformSize::BIG;
    g.minPlatform = 5;
    g.maxPlatform = 5; // six platforms
    g.platformDistance = 2;
    // The range leaves out 0, so an x of 0 on the first platform cannot come from the draw.
    g.minXAxisDevitation = 1.0f;
    g.maxXAxisDevitation = 1.5f;
    // A frequency of 1 makes each platform that may slide or carry coins do so. A platform without
    // them is then one that the placing rule excludes, not an unlucky draw.
    g.movingPlatformFrequency = 1.0f;
    g.coinFrequency = 1.0f;
    // Equal coin bounds give exactly that number, here 2; unlike the platform count, nothing is
    // added.
    g.minCoinNumber = 2;
    g.maxCoinNumber = 2;
    DesignerData data = BaseData();
    data.levels.push_back(Level({g}));
    StartLevel(data);

    const std::vector<PlatformController*>& placed = Manager().ListPlatformControl();
    ASSERT_EQ(placed.size(), 6u);
    // Read before the first slide step has carried them far: x of the first is 0, the others
    // were drawn in [1, 1.5] and have moved at most one frame since.
    EXPECT_EQ(placed[0]->GetTransform().Position().x, 0.0f);
    EXPECT_FLOAT_EQ(Height(placed[0]), 2.0f);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        // True for indices 1 to 4 of the six platforms. Writing i + 1 on the left avoids
        // subtracting from an unsigned size.
        const bool inner = i > 0 && i + 1 < placed.size();
        EXPECT_EQ(placed[i]->IsMoving(), inner) << "platform " << i;
        EXPECT_EQ(ActiveCoinsOn(placed[i]), inner ? 2 : 0) << "platform " << i;
        EXPECT_FLOAT_EQ(Height(placed[i]), 2.0f * static_cast<float>(i + 1)) << "platform " << i;
    }
}

// The plan holds six platforms and all are placed at the start, so the plan is used up. Further
// requests must then add nothing to the manager's list nor to the pool's.
TEST_F(LevelPlanTest, StartPlatformsIsLoweredToAShortPlanAndLaterCallsPlaceNothing)
{
    StartLevel(StillLevel({6}));
    EXPECT_EQ(Manager().StartPlatforms(), 6);
    EXPECT_EQ(Manager().ListPlatformControl().size(), 6u);
    Manager().CreateNextPlatform();
    Manager().CreateNextPlatform();
    EXPECT_EQ(Manager().ListPlatformControl().size(), 6u);
    EXPECT_EQ(Pool().ListPlatformControl().size(), 6u);
}

TEST_F(LevelPlanTest, OnlyStartPlatformsArePlacedFirstAndTheRestFollowOneByOne)
{
    DesignerData data = StillLevel({8});
    data.ingameManager.startPlatforms = 3;
    StartLevel(data);
    EXPECT_EQ(Manager().TotalPlatform(), 8);
    ASSERT_EQ(Manager().ListPlatformControl().size(), 3u);
    Manager().CreateNextPlatform();
    ASSERT_EQ(Manager().ListPlatformControl().size(), 4u);
    // The fourth platform stands at 4 * 3 = 12, so it continues the column from the last one
    // placed.
    EXPECT_FLOAT_EQ(Height(Manager().ListPlatformControl().back()), 12.0f);
}

// The next height is the previous platform's current height plus the distance, not a multiple of
// the distance. Placing a platform during a dip therefore puts it lower than 9, the height it
// would get above a platform at rest.
TEST_F(LevelPlanTest, APlatformIsPlacedAboveThePreviousOneWhereItIsAtThatMoment)
{
    DesignerData data = StillLevel({5});
    data.ingameManager.startPlatforms = 2;
    StartLevel(data);
    PlatformController* previous = Manager().ListPlatformControl().back();
    previous->Bounce(); // the dip's first step lowers it at once
    const float dipped = Height(previous);
    ASSERT_LT(dipped, 6.0f);
    Manager().CreateNextPlatform();
    EXPECT_FLOAT_EQ(Height(Manager().ListPlatformControl().back()), dipped + 3.0f);
}

TEST_F(LevelPlanTest, TheChosenRecordColoursTheBackgroundAndThePlatforms)
{
    DesignerData data = StillLevel({3});
    // A record for levels before the one played must not be taken.
    data.levels.insert(data.levels.begin(), Level({StillGroup(9)}, 10, 50, 60));
    StartLevel(data);
    // The record for levels 50 to 60 stands first in the list and would give 9 platforms, so 3
    // shows that the choice goes by level range and not by position.
    EXPECT_EQ(Manager().TotalPlatform(), 3);
    PlatformController* first = Manager().ListPlatformControl().front();
    EXPECT_EQ(first->GetGameObject().GetComponent<Renderer>()->GetMaterial().GetColor(), TwoPairs()[0].PlatformColor());
    const GameObject* background = Camera::Main()->GetGameObject().FindChild("Background");
    ASSERT_NE(background, nullptr);
    const Material& gradient = *background->GetComponent<Renderer>()->SharedMaterial();
    EXPECT_EQ(gradient.GetColor("_TopColor"), Color(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_EQ(gradient.GetColor("_TopBottom"), Color(0.6f, 0.7f, 0.8f, 1.0f));
}

TEST_F(LevelPlanTest, FirstStartEverStoresLevelOneAndPlaysIt)
{
    ASSERT_FALSE(world.Settings().HasKey(StoredSettingsKey::SAVED_LEVEL_PPK));
    StartLevel(StillLevel({3}));
    // The fallback of -1 tells a missing key from a stored 1.
    EXPECT_EQ(world.Settings().GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, -1), 1);
    EXPECT_EQ(Manager().CurrentLevel(), 1);
}

// The two ranges meet at level 4. It belongs to the record that starts there, with 7 platforms,
// and not to the one that ends there with 3.
TEST_F(LevelPlanTest, TheSavedLevelPicksTheRecordThatServesIt)
{
    world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 4);
    DesignerData data = BaseData();
    data.levels.push_back(Level({StillGroup(3)}, 10, 1, 4));
    data.levels.push_back(Level({StillGroup(7)}, 10, 4, 5));
    StartLevel(data);
    EXPECT_EQ(Manager().CurrentLevel(), 4);
    EXPECT_EQ(Manager().TotalPlatform(), 7);
}

// A saved level edited by hand or damaged once played "level 0" without platforms, forever.
TEST_F(LevelPlanTest, ASavedLevelBelowOneOrNotANumberPlaysLevelOne)
{
    for (const int stored : {0, -5, std::numeric_limits<int>::min()})
    {
        SCOPED_TRACE(stored);
        world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, stored);
        StartLevel(StillLevel({3}));
        EXPECT_EQ(Manager().CurrentLevel(), 1);
        EXPECT_EQ(Manager().TotalPlatform(), 3);
    }
    // A number stored as text is not converted: level 1 is played, not level 12.
    world.Settings().SetString(StoredSettingsKey::SAVED_LEVEL_PPK, "12");
    StartLevel(StillLevel({3}));
    EXPECT_EQ(Manager().CurrentLevel(), 1);
    EXPECT_EQ(Manager().TotalPlatform(), 3);
}

// The testing level decides what is played but is not saved. The stored value becomes 1, as on any
// first start, and not 3.
TEST_F(LevelPlanTest, ATestingLevelIsPlayedAndStillWritesLevelOneOnAFreshInstall)
{
    DesignerData data = StillLevel({3});
    data.ingameManager.testingLevel = 3;
    StartLevel(data);
    EXPECT_EQ(Manager().CurrentLevel(), 3);
    EXPECT_EQ(world.Settings().GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, -1), 1);
}

TEST_F(LevelPlanTest, ALevelNoRecordServesStartsEmptyWithAnEmptyProgressBar)
{
    world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 2000);
    // The level is loaded but not yet stepped, which leaves room to put 12 coins in place. The
    // reset to 0 must then happen in the step that follows.
    LoadLevel(StillLevel({3}));
    Coins().SetCollectedCoins(12);
    Step();
    EXPECT_EQ(Manager().TotalPlatform(), 0);
    EXPECT_TRUE(Manager().ListPlatformControl().empty());
    EXPECT_EQ(Manager().IngameState(), Ingame_Playing);
    EXPECT_EQ(Coins().CollectedCoins(), 0) << "every level starts with no collected coins";
    StepSeconds(0.3f);
    const UiImage* bar = nullptr;
    PlayingViewController* playing = ViewManager::Instance()->IngameViewController()->PlayingViewControl();
    std::vector<UiImage*> images;
    playing->GetGameObject().GetComponentsInChildren(images);
    for (const UiImage* image : images)
    {
        // The progress bar is recognised by its vertical fill, not by a name. If more than one
        // image had that fill, the last one found would be used.
        if (image->fillMethod == UiImage::FillMethod::Vertical)
        {
            bar = image;
        }
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->FillAmount(), 0.0f);
    // A level without platforms must give 0 here, since dividing 0 by 0 would give a value that is
    // not a number.
    EXPECT_EQ(PlayingViewController::ProgressFraction(0, 0), 0.0f);
    EXPECT_EQ(PlayingViewController::ProgressFraction(3, 6), 0.5f);
}
