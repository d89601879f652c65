#include "gameplay/PoolManager.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/RoutineFramePool.h"
#include "gameplay/EffectManager.h"
#include "gameplay/IngameManager.h"
#include "gameplay/ItemController.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PlayerController.h"
#include "services/CoinManager.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/LevelFixture.h"

#include <set>

using namespace Engine;
using namespace Lumora;

namespace
{

class PoolManagerTest : public LevelFixture
{
  protected:
    // A level with nothing placed: the pool starts empty.
    void StartEmptyLevel()
    {
        world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 5000);
        StartLevel(StillLevel({3}));
    }

    static bool Free(const PlatformController* p) { return !p->GetGameObject().ActiveInHierarchy(); }
};

} // namespace

TEST_F(PoolManagerTest, AFreePlatformOfTheShapeAndSizeIsReusedAndAnyOtherRequestClones)
{
    StartEmptyLevel();
    ASSERT_TRUE(Pool().ListPlatformControl().empty());
    PlatformController* smallHexagon = Pool().GetPlatformControl(PlatformType::HEXAGON, PlatformSize::SMALL);
    ASSERT_NE(smallHexagon, nullptr);
    EXPECT_TRUE(Free(smallHexagon)) << "handed out inactive; the caller places and activates it";
    EXPECT_EQ(smallHexagon->PlatformType(), PlatformType::HEXAGON);
    EXPECT_EQ(smallHexagon->PlatformSize(), PlatformSize::SMALL);
    EXPECT_EQ(smallHexagon->GetTransform().Position(), Vector3::Zero());

    // Not taken yet: the same one again.
    EXPECT_EQ(Pool().GetPlatformControl(PlatformType::HEXAGON, PlatformSize::SMALL), smallHexagon);

    // Only a small hexagon is free: a big one is a new clone, and so is another shape.
    PlatformController* bigHexagon = Pool().GetPlatformControl(PlatformType::HEXAGON, PlatformSize::BIG);
    EXPECT_NE(bigHexagon, smallHexagon);
    EXPECT_EQ(bigHexagon->PlatformSize(), PlatformSize::BIG);
    PlatformController* smallSquare = Pool().GetPlatformControl(PlatformType::SQUARE, PlatformSize::SMALL);
    EXPECT_EQ(smallSquare->PlatformType(), PlatformType::SQUARE);
    EXPECT_EQ(Pool().ListPlatformControl().size(), 3u);

    // In use, it is not handed out; freed, it is.
    smallHexagon->GetGameObject().SetActive(true);
    PlatformController* second = Pool().GetPlatformControl(PlatformType::HEXAGON, PlatformSize::SMALL);
    EXPECT_NE(second, smallHexagon);
    smallHexagon->DisableObject();
    EXPECT_EQ(Pool().GetPlatformControl(PlatformType::HEXAGON, PlatformSize::SMALL), smallHexagon);
    EXPECT_EQ(Pool().ListPlatformControl().size(), 4u);
}

TEST_F(PoolManagerTest, AShapeOrSizeTheCatalogueLacksGivesNothing)
{
    DesignerData data = StillLevel({3});
    std::erase_if(data.platforms, [](const DesignerData::PlatformTemplate& t)
                  { return t.platformType == PlatformType::OCTAGON && t.platformSize == PlatformSize::NORMAL; });
    world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 5000);
    StartLevel(data);
    EXPECT_EQ(Pool().GetPlatformControl(PlatformType::OCTAGON, PlatformSize::NORMAL), nullptr);
    EXPECT_NE(Pool().GetPlatformControl(PlatformType::OCTAGON, PlatformSize::BIG), nullptr);
}

TEST_F(PoolManagerTest, ALevelWhoseFirstPlatformsHaveNoTemplateStillPlacesTheRest)
{
    // The data check refuses such tables; a hand-made one must not bring the level down.
    PlatformConfig::Fields missing = StillGroup(2, 3, PlatformType::OCTAGON, PlatformSize::NORMAL);
    PlatformConfig::Fields present = StillGroup(2, 3, PlatformType::SQUARE, PlatformSize::BIG);
    DesignerData data = BaseData();
    std::erase_if(data.platforms, [](const DesignerData::PlatformTemplate& t)
                  { return t.platformType == PlatformType::OCTAGON && t.platformSize == PlatformSize::NORMAL; });
    data.levels.push_back(Level({missing, present}));
    std::set<PlatformType> firstInPlan;
    for (int run = 0; run < 8; ++run) // the group order is drawn, so both orders come up
    {
        StartLevel(data);
        firstInPlan.insert(Manager().ListPlatformCreationData().front().PlatformType());
        const std::vector<PlatformController*>& placed = Manager().ListPlatformControl();
        ASSERT_EQ(placed.size(), 2u);
        EXPECT_FLOAT_EQ(Height(placed[0]), 3.0f);
        EXPECT_FLOAT_EQ(Height(placed[1]), 6.0f);
    }
    EXPECT_EQ(firstInPlan.size(), 2u);
}

TEST_F(PoolManagerTest, ARecycledPlatformComesBackAtTheTopInTheSameFrame)
{
    DesignerData data = StillLevel({8});
    data.ingameManager.startPlatforms = 3;
    StartLevel(data);
    ASSERT_EQ(Pool().ListPlatformControl().size(), 3u);
    int recycled = 0;
    for (int frame = 0; frame < 900 && Manager().ListPlatformControl().size() < 8; ++frame)
    {
        const std::vector<PlatformController*> before = Manager().ListPlatformControl();
        std::set<PlatformController*> inPlayBefore;
        for (PlatformController* p : before)
        {
            if (!Free(p))
            {
                inPlayBefore.insert(p);
            }
        }
        Step();
        const std::vector<PlatformController*>& after = Manager().ListPlatformControl();
        if (after.size() == before.size())
        {
            continue;
        }
        ASSERT_EQ(after.size(), before.size() + 1) << "one platform per frame";
        ++recycled;
        // The new top platform is one that was in play before this frame: taken out of play by
        // the box, it was the free one the same request found.
        PlatformController* top = after.back();
        EXPECT_EQ(inPlayBefore.count(top), 1u);
        EXPECT_FALSE(Free(top));
        EXPECT_FLOAT_EQ(Height(top), Height(before.back()) + 3.0f);
    }
    EXPECT_EQ(recycled, 5);
    EXPECT_EQ(Pool().ListPlatformControl().size(), 3u) << "three clones serve the whole level";
}

TEST_F(PoolManagerTest, TwoPlatformsInTheBoxAreRecycledOnePerFrame)
{
    StartEmptyLevel();
    // The box is 10 high, centred on the recycler that rides with the camera.
    const float boxY = Camera::Main()->GetGameObject().FindChild("ObjectResetter")->GetTransform().Position().y;
    PlatformController* a = Pool().GetPlatformControl(PlatformType::SQUARE, PlatformSize::BIG);
    a->GetTransform().SetPosition(Vector3(-3.0f, boxY + 1.0f, 0.0f));
    a->GetGameObject().SetActive(true);
    PlatformController* b = Pool().GetPlatformControl(PlatformType::SQUARE, PlatformSize::BIG);
    b->GetTransform().SetPosition(Vector3(3.0f, boxY - 1.0f, 0.0f));
    b->GetGameObject().SetActive(true);
    ASSERT_NE(a, b);

    Step();
    EXPECT_NE(Free(a), Free(b)) << "exactly one of them in the first frame";
    Step();
    EXPECT_TRUE(Free(a));
    EXPECT_TRUE(Free(b));
}

TEST_F(PoolManagerTest, ACollectedCoinCountsSoundsSparklesAndIsFreeAtOnce)
{
    StartEmptyLevel();
    PlatformController* p = Pool().GetPlatformControl(PlatformType::SQUARE, PlatformSize::BIG);
    p->GetTransform().SetPosition(Vector3(0.0f, 20.0f, 0.0f));
    p->GetGameObject().SetActive(true);
    p->CreateCoin(2);
    ASSERT_EQ(Pool().ListCoinControl().size(), 2u);
    ItemController* coin = Pool().ListCoinControl()[0];
    ASSERT_EQ(coin->GetTransform().Parent(), &p->GetTransform());

    coin->HandleCollidePlayer();
    EXPECT_EQ(Coins().CollectedCoins(), 1);
    EXPECT_EQ(audio.Count("collect_coin"), 1);
    EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
    EXPECT_EQ(coin->GetTransform().Parent(), nullptr);
    ASSERT_EQ(Effects().ListCollectCoinEffect().size(), 1u);
    EXPECT_TRUE(Effects().ListCollectCoinEffect()[0]->GetGameObject().ActiveSelf());

    // Free at once: the next coin asked for is this one.
    EXPECT_EQ(Pool().GetCoinControl(), coin);
}

TEST_F(PoolManagerTest, EveryCoinSpinsAtItsOwnSteadySpeedWithinTheBounds)
{
    StartEmptyLevel();
    PlatformController* p = Pool().GetPlatformControl(PlatformType::SQUARE, PlatformSize::BIG);
    p->GetTransform().SetPosition(Vector3(0.0f, 20.0f, 0.0f));
    p->GetGameObject().SetActive(true);
    p->CreateCoin(7);
    Step();
    std::vector<float> speeds;
    for (const ItemController* coin : Pool().ListCoinControl())
    {
        EXPECT_GE(coin->RotatingSpeed(), 150.0f);
        EXPECT_LE(coin->RotatingSpeed(), 350.0f);
        speeds.push_back(coin->RotatingSpeed());
    }
    EXPECT_GT(std::set<float>(speeds.begin(), speeds.end()).size(), 1u);

    // Back in the pool and out again, a coin keeps its speed.
    p->DisableObject();
    p->GetGameObject().SetActive(true);
    p->CreateCoin(7);
    Step();
    for (size_t i = 0; i < speeds.size(); ++i)
    {
        EXPECT_EQ(Pool().ListCoinControl()[i]->RotatingSpeed(), speeds[i]);
    }
}

TEST_F(PoolManagerTest, TheBallPicksUpTheCoinsOfAPlatformItLandsOn)
{
    PlatformConfig::Fields g = StillGroup(4);
    g.coinFrequency = 1.0f;
    g.minCoinNumber = 1;
    g.maxCoinNumber = 2; // one coin, right above the platform's middle
    DesignerData data = BaseData();
    data.levels.push_back(Level({g}));
    StartLevel(data);
    ASSERT_EQ(Pool().ListCoinControl().size(), 2u) << "the two inner platforms carry one coin each";
    ASSERT_TRUE(StepUntil([&] { return Ball().PlayerState() == Player_CompletedLevel; }));
    EXPECT_EQ(Coins().CollectedCoins(), 2);
    for (const ItemController* coin : Pool().ListCoinControl())
    {
        EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
    }
}

// Everything a level needs in play is made at its start or in its first landings: playing on to
// the top then clones no platform or coin and takes no routine frame from the heap, though a
// recolouring sweep starts every second landing, each longer than the last, and the shapes alternate.
TEST_F(PoolManagerTest, ALevelInPlayClonesNothingAndTakesNoNewRoutineFrames)
{
    DesignerData data = BaseData();
    std::vector<PlatformConfig::Fields> groups;
    for (const PlatformType type : {PlatformType::SQUARE, PlatformType::HEXAGON, PlatformType::SQUARE})
    {
        PlatformConfig::Fields g = StillGroup(7, 3, type);
        g.coinFrequency = 1.0f;
        g.minCoinNumber = 1;
        g.maxCoinNumber = 3;
        groups.push_back(g);
    }
    data.levels.push_back(Level(groups, 2));
    data.ingameManager.startPlatforms = 4;
    StartLevel(data);
    // The first landings give the ball's, the landing circles' and the coin bursts' routines
    // their frames; the sweeps' and the fades' come from the start of the level.
    ASSERT_TRUE(StepUntil([&] { return Manager().CurrentPassedPlatform() >= 6; }, 6000));
    const int colourChanges = audio.Count("change_color");

    const size_t platforms = Pool().ListPlatformControl().size();
    const size_t coins = Pool().ListCoinControl().size();
    const size_t frames = RoutineFramePool::HeapBlocks();
    ASSERT_TRUE(StepUntil([&] { return Manager().CurrentPassedPlatform() + 2 >= Manager().TotalPlatform(); }, 6000));
    EXPECT_EQ(Pool().ListPlatformControl().size(), platforms);
    EXPECT_EQ(Pool().ListCoinControl().size(), coins);
    EXPECT_EQ(RoutineFramePool::HeapBlocks(), frames);
    EXPECT_GE(audio.Count("change_color") - colourChanges, 6);
    EXPECT_GT(Coins().CollectedCoins(), 0);
}
