/*
 * Pins the numbers, names, defaults and stored values of the records that describe levels and
 * platforms. Static assertions fix the enum sizes and numbers while compiling, and the first test
 * ties the shape and size names to those numbers. The designer records LevelConfig,
 * PlatformColorsConfig and PlatformConfig are filled through a Fields struct handed to the
 * constructor, then read through properties. PlatformCreationData and PlatformActionData are
 * instead filled by setters, and the last test also checks that copies of them stay independent.
 */
#include "gameplay/IngameState.h"
#include "gameplay/LevelConfig.h"
#include "gameplay/PlatformCreationData.h"
#include "gameplay/PlatformSize.h"
#include "gameplay/PlatformType.h"
#include "gameplay/PlayerState.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Lumora;

namespace
{

// The numbers are stored in designer data and compared across the game, so they must not move.
static_assert(sizeof(IngameState) == 4 && sizeof(PlayerState) == 4);
// The width matters as well as the numbers: each of these enums must take four bytes.
static_assert(sizeof(PlatformType) == 4 && sizeof(PlatformSize) == 4);
static_assert(Ingame_Playing == 0 && Ingame_Revive == 1 && Ingame_GameOver == 2 && Ingame_CompletedLevel == 3);
static_assert(Player_Prepare == 0 && Player_Living == 1 && Player_Died == 2 && Player_CompletedLevel == 3);
// These are scoped enums, which do not convert to int by themselves, so each one needs a cast.
static_assert(static_cast<int>(PlatformType::SQUARE) == 0 && static_cast<int>(PlatformType::HEXAGON) == 1 &&
              static_cast<int>(PlatformType::HEPTAGON) == 2 && static_cast<int>(PlatformType::OCTAGON) == 3 &&
              static_cast<int>(PlatformType::CIRCLE) == 4);
static_assert(static_cast<int>(PlatformSize::SMALL) == 0 && static_cast<int>(PlatformSize::NORMAL) == 1 &&
              static_cast<int>(PlatformSize::BIG) == 2);

TEST(LevelRecords, ShapeAndSizeNamesRoundTrip)
{
    // The position in the array is the expected number, so the names must stay in enum order and
    // there must be one for each of the PlatformTypeCount shapes. "OCTAGON" at index 3, for
    // example, must parse to the value 3 and turn back into the same text.
    const char* shapes[] = {"SQUARE", "HEXAGON", "HEPTAGON", "OCTAGON", "CIRCLE"};
    for (int i = 0; i < PlatformTypeCount; ++i)
    {
        PlatformType type = PlatformType::SQUARE;
        ASSERT_TRUE(Engine::FromName(PlatformTypeNames, shapes[i], type)) << shapes[i];
        EXPECT_EQ(static_cast<int>(type), i);
        EXPECT_STREQ(Engine::NameOf(PlatformTypeNames, type), shapes[i]);
    }
    // The same rule holds here: one name per size, in enum order, with PlatformSizeCount as the
    // loop bound.
    const char* sizes[] = {"SMALL", "NORMAL", "BIG"};
    for (int i = 0; i < PlatformSizeCount; ++i)
    {
        PlatformSize size = PlatformSize::SMALL;
        ASSERT_TRUE(Engine::FromName(PlatformSizeNames, sizes[i], size)) << sizes[i];
        EXPECT_EQ(static_cast<int>(size), i);
        EXPECT_STREQ(Engine::NameOf(PlatformSizeNames, size), sizes[i]);
    }

    // The outputs start at HEXAGON and BIG, which are not the zero values, so a failed lookup that
    // reset its output to the first enumerator would be noticed. Names are case-sensitive, and an
    // empty name matches nothing.
    PlatformType type = PlatformType::HEXAGON;
    EXPECT_FALSE(Engine::FromName(PlatformTypeNames, "square", type));
    EXPECT_FALSE(Engine::FromName(PlatformTypeNames, "PENTAGON", type));
    EXPECT_EQ(type, PlatformType::HEXAGON);
    PlatformSize size = PlatformSize::BIG;
    EXPECT_FALSE(Engine::FromName(PlatformSizeNames, "", size));
    EXPECT_EQ(size, PlatformSize::BIG);
    // A number with no name gives null, so callers have to check the result before using it as
    // text.
    EXPECT_EQ(Engine::NameOf(PlatformTypeNames, static_cast<PlatformType>(7)), nullptr);
    EXPECT_EQ(Engine::NameOf(PlatformSizeNames, static_cast<PlatformSize>(-1)), nullptr);
}

TEST(LevelRecords, DesignerRecordsStartAtTheirDefaults)
{
    const LevelConfig level;
    EXPECT_EQ(level.MinLevel(), 1);
    EXPECT_EQ(level.MaxLevel(), 1);
    EXPECT_EQ(level.BackgroundTopColor(), Engine::Color::White());
    EXPECT_EQ(level.BackgroundBottomColor(), Engine::Color::White());
    // A default level still has a SoundClip, but the AudioClip in it is null, so readers must
    // allow for that.
    EXPECT_EQ(level.MusicClip().AudioClip(), nullptr);
    EXPECT_EQ(level.JumpSteps(), 10);
    EXPECT_TRUE(level.ListPlatformColorsConfig().empty());
    EXPECT_TRUE(level.ListPlatformConfig().empty());

    const PlatformColorsConfig colours;
    EXPECT_EQ(colours.PlatformColor(), Engine::Color::White());
    EXPECT_EQ(colours.PlatformInnerColor(), Engine::Color::White());

    const PlatformConfig group;
    EXPECT_EQ(group.PlatformType(), PlatformType::SQUARE);
    EXPECT_EQ(group.PlatformSize(), PlatformSize::SMALL);
    // The default group spans exactly one platform, since both ends of its range are 1.
    EXPECT_EQ(group.MinPlatform(), 1);
    EXPECT_EQ(group.MaxPlatform(), 1);
    EXPECT_FLOAT_EQ(group.PlatformDistance(), 3.0f);
    EXPECT_FLOAT_EQ(group.MinXAxisDevitation(), -2.0f);
    EXPECT_FLOAT_EQ(group.MaxXAxisDevitation(), 2.0f);
    EXPECT_FLOAT_EQ(group.MovingPlatformFrequency(), 0.1f);
    EXPECT_FLOAT_EQ(group.MovingLeftDistance(), 0.5f);
    EXPECT_FLOAT_EQ(group.MovingRightDistance(), 0.5f);
    EXPECT_FLOAT_EQ(group.MovingSpeed(), 1.0f);
    EXPECT_EQ(group.LerpType(), LerpType::Liner);
    EXPECT_FLOAT_EQ(group.CoinFrequency(), 0.1f);
    // The default coin range is 0 to 3, so its lower end allows a platform without coins.
    EXPECT_EQ(group.MinCoinNumber(), 0);
    EXPECT_EQ(group.MaxCoinNumber(), 3);
}

// Every field given to the constructor must come back out of its own property.
TEST(LevelRecords, DesignerRecordsKeepEveryFieldTheyAreGiven)
{
    // The numbers below all differ from one another and from their defaults, so a swapped or
    // forgotten field shows. If the two sliding distances were exchanged, for example,
    // MovingLeftDistance would give 0.9 where 0.6 is expected.
    PlatformConfig::Fields g;
    g.platformType = PlatformType::OCTAGON;
    g.platformSize = PlatformSize::BIG;
    g.minPlatform = 2;
    g.maxPlatform = 5;
    g.platformDistance = 4;
    g.minXAxisDevitation = -1.25f;
    g.maxXAxisDevitation = 1.75f;
    g.movingPlatformFrequency = 0.4f;
    g.movingLeftDistance = 0.6f;
    g.movingRightDistance = 0.9f;
    g.movingSpeed = 2.5f;
    g.lerpType = LerpType::EaseOutElastic;
    g.coinFrequency = 0.7f;
    g.minCoinNumber = 1;
    g.maxCoinNumber = 6;
    const PlatformConfig group(g);
    EXPECT_EQ(group.PlatformType(), PlatformType::OCTAGON);
    EXPECT_EQ(group.PlatformSize(), PlatformSize::BIG);
    EXPECT_EQ(group.MinPlatform(), 2);
    EXPECT_EQ(group.MaxPlatform(), 5);
    EXPECT_FLOAT_EQ(group.PlatformDistance(), 4.0f);
    EXPECT_FLOAT_EQ(group.MinXAxisDevitation(), -1.25f);
    EXPECT_FLOAT_EQ(group.MaxXAxisDevitation(), 1.75f);
    EXPECT_FLOAT_EQ(group.MovingPlatformFrequency(), 0.4f);
    EXPECT_FLOAT_EQ(group.MovingLeftDistance(), 0.6f);
    EXPECT_FLOAT_EQ(group.MovingRightDistance(), 0.9f);
    EXPECT_FLOAT_EQ(group.MovingSpeed(), 2.5f);
    EXPECT_EQ(group.LerpType(), LerpType::EaseOutElastic);
    EXPECT_FLOAT_EQ(group.CoinFrequency(), 0.7f);
    EXPECT_EQ(group.MinCoinNumber(), 1);
    EXPECT_EQ(group.MaxCoinNumber(), 6);

    PlatformColorsConfig::Fields c;
    // The two colours differ from each other and from the white default, which exposes a mix-up
    // between them as well as a lost value.
    c.platformColor = {0.1f, 0.2f, 0.3f, 1.0f};
    c.platformInnerColor = {0.4f, 0.5f, 0.6f, 0.5f};
    const PlatformColorsConfig colours(c);
    EXPECT_EQ(colours.PlatformColor(), c.platformColor);
    EXPECT_EQ(colours.PlatformInnerColor(), c.platformInnerColor);

    // The clip is kept in a shared pointer so that the test can later compare identity: the level
    // must return this very object, not another clip with the same name.
    const auto clip = std::make_shared<const Engine::AudioClip>("music_3");
    LevelConfig::Fields l;
    l.minLevel = 10;
    l.maxLevel = 20;
    l.backgroundTopColor = {0.9f, 0.8f, 0.7f, 1.0f};
    l.backgroundBottomColor = {0.2f, 0.3f, 0.4f, 1.0f};
    l.musicClip = SoundClip(clip);
    l.jumpSteps = 6;
    // The second entry is a default one. If the list were reversed, entry 0 would have a white
    // inner colour and the check below would fail.
    l.listPlatformColorsConfig = {colours, PlatformColorsConfig()};
    l.listPlatformConfig = {group};
    const LevelConfig level(l);
    EXPECT_EQ(level.MinLevel(), 10);
    EXPECT_EQ(level.MaxLevel(), 20);
    EXPECT_EQ(level.BackgroundTopColor(), l.backgroundTopColor);
    EXPECT_EQ(level.BackgroundBottomColor(), l.backgroundBottomColor);
    EXPECT_EQ(level.MusicClip().AudioClip(), clip);
    EXPECT_EQ(level.JumpSteps(), 6);
    // The size is asserted, not just expected, because indexing a shorter vector would be
    // undefined behaviour.
    ASSERT_EQ(level.ListPlatformColorsConfig().size(), 2u);
    EXPECT_EQ(level.ListPlatformColorsConfig()[0].PlatformInnerColor(), c.platformInnerColor);
    ASSERT_EQ(level.ListPlatformConfig().size(), 1u);
    // Reaching 6 through the level shows that the nested group kept its own values; a default
    // group would give 3.
    EXPECT_EQ(level.ListPlatformConfig()[0].MaxCoinNumber(), 6);
}

TEST(LevelRecords, PlanRecordsStartEmptyAndTakeWhatIsSet)
{
    // Unlike the designer records, these start at zero: PlatformConfig has a distance of 3 and a
    // moving speed of 1 by default, while a fresh plan has 0 for both. Whoever builds a plan must
    // therefore set each value it needs.
    const PlatformCreationData fresh;
    EXPECT_EQ(fresh.PlatformType(), PlatformType::SQUARE);
    EXPECT_EQ(fresh.PlatformSize(), PlatformSize::SMALL);
    EXPECT_EQ(fresh.PlatformDistance(), 0.0f);
    EXPECT_EQ(fresh.XAxisDevitation(), 0.0f);
    EXPECT_EQ(fresh.CoinFrequency(), 0.0f);
    EXPECT_EQ(fresh.CoinNumber(), 0);
    EXPECT_EQ(fresh.PlatformActionData().MovingPlatformFrequency(), 0.0f);
    EXPECT_EQ(fresh.PlatformActionData().MovingLeftDistance(), 0.0f);
    EXPECT_EQ(fresh.PlatformActionData().MovingRightDistance(), 0.0f);
    EXPECT_EQ(fresh.PlatformActionData().MovingSpeed(), 0.0f);
    EXPECT_EQ(fresh.PlatformActionData().LerpType(), LerpType::Liner);

    PlatformActionData action;
    action.SetMovingPlatformFrequency(0.25f);
    action.SetMovingLeftDistance(0.75f);
    action.SetMovingRightDistance(1.5f);
    action.SetMovingSpeed(2.0f);
    action.SetLerpType(LerpType::EaseInOutQuint);

    PlatformCreationData data;
    data.SetPlatformType(PlatformType::HEPTAGON);
    data.SetPlatformSize(PlatformSize::NORMAL);
    data.SetPlatformDistance(3.0f);
    data.SetXAxisDevitation(-1.5f);
    data.SetCoinFrequency(0.3f);
    data.SetCoinNumber(2);
    // The sliding data is handed over as a whole, after its own setters have run; later changes to
    // action do not reach data.
    data.SetPlatformActionData(action);
    EXPECT_EQ(data.PlatformType(), PlatformType::HEPTAGON);
    EXPECT_EQ(data.PlatformSize(), PlatformSize::NORMAL);
    EXPECT_EQ(data.PlatformDistance(), 3.0f);
    EXPECT_EQ(data.XAxisDevitation(), -1.5f);
    // Exact comparison works even for 0.3f, because the value is only stored and read back, then
    // compared with the same literal.
    EXPECT_EQ(data.CoinFrequency(), 0.3f);
    EXPECT_EQ(data.CoinNumber(), 2);
    EXPECT_EQ(data.PlatformActionData().MovingPlatformFrequency(), 0.25f);
    EXPECT_EQ(data.PlatformActionData().MovingLeftDistance(), 0.75f);
    EXPECT_EQ(data.PlatformActionData().MovingRightDistance(), 1.5f);
    EXPECT_EQ(data.PlatformActionData().MovingSpeed(), 2.0f);
    EXPECT_EQ(data.PlatformActionData().LerpType(), LerpType::EaseInOutQuint);

    // Each platform owns its sliding data: changing the one it was set from leaves it alone.
    action.SetMovingSpeed(9.0f);
    // The same must hold between two plans. The copy's sliding data is taken out, edited and set
    // back, so other gets a left distance of 4 while data keeps 0.75. If the plans shared one
    // action object, the last check would see 4.
    PlatformCreationData other = data;
    PlatformActionData otherAction = other.PlatformActionData();
    otherAction.SetMovingLeftDistance(4.0f);
    other.SetPlatformActionData(otherAction);
    // Still 2, although action was set to 9 after it had been handed over.
    EXPECT_EQ(data.PlatformActionData().MovingSpeed(), 2.0f);
    EXPECT_EQ(data.PlatformActionData().MovingLeftDistance(), 0.75f);
}

} // namespace
