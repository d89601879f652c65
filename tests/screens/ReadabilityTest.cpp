#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "scenes/DesignerDataLoader.h"
#include "tests/screens/HomeSceneFixture.h"
#include "tests/screens/LevelScreenFixture.h"
#include "tests/support/ShippedData.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace Engine;
using namespace Lumora;

namespace
{

// How well two colours tell apart on a screen, as the web's accessibility guidelines measure it:
// 1 for the same colour, 21 for black on white. Parts of a control want 3, text 4.5.
float Luminance(const Color& c)
{
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float Contrast(const Color& a, const Color& b)
{
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A see-through colour as it shows over an opaque one.
Color Over(const Color& top, const Color& under)
{
    const float a = top.a;
    return {top.r * a + under.r * (1.0f - a), top.g * a + under.g * (1.0f - a), top.b * a + under.b * (1.0f - a), 1.0f};
}

Color ColorOf(const GameObject& root, const std::string& path)
{
    GameObject* found = root.FindChild(path);
    EXPECT_NE(found, nullptr) << path;
    if (found == nullptr)
    {
        return {};
    }
    if (const UiImage* image = found->GetComponent<UiImage>())
    {
        return image->color;
    }
    return found->GetComponent<UiText>()->color;
}

class ProgressBarTest : public LevelScreenFixture
{
};

TEST_F(ProgressBarTest, ReadsOnTheTopAndBottomColourOfEveryShippedLevel)
{
    DesignerDataLoader loader(ShippedDataDir().string());
    ASSERT_TRUE(loader.Load());
    StartLevel();
    const GameObject& playing = *IngameScreen().FindChild("PlayingView");
    const Color track = ColorOf(playing, "LeftBar");
    const Color fill = ColorOf(playing, "LeftBar/Progress");

    // The fill runs inside the track with a rim of track all round, so it only ever meets the
    // track; the track meets the level's background.
    const UiRect outer = playing.FindChild("LeftBar")->GetComponent<RectTransform>()->CanvasRect();
    const UiRect inner = playing.FindChild("LeftBar/Progress")->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_GT(inner.x, outer.x);
    EXPECT_GT(inner.y, outer.y);
    EXPECT_LT(inner.XMax(), outer.XMax());
    EXPECT_LT(inner.YMax(), outer.YMax());

    // Nothing behind the track shows through it: a platform near the left edge passes behind.
    EXPECT_EQ(Over(track, Color::White()), Over(track, Color::Black()));

    for (const LevelConfig& level : loader.Data().levels)
    {
        for (const Color& background : {level.BackgroundTopColor(), level.BackgroundBottomColor()})
        {
            const Color shownTrack = Over(track, background);
            EXPECT_GE(Contrast(shownTrack, background), 3.0f) << "track, level " << level.MinLevel();
            EXPECT_GE(Contrast(Over(fill, shownTrack), shownTrack), 3.0f) << "fill, level " << level.MinLevel();
        }
    }
}

class LevelLabelTest : public LevelScreenFixture
{
};

TEST_F(LevelLabelTest, ReadsOnEveryShippedLevelAndOverAnyPlatformOnItsPlate)
{
    DesignerDataLoader loader(ShippedDataDir().string());
    ASSERT_TRUE(loader.Load());
    StartLevel();
    StepSeconds(0.6f); // slid in from above the screen
    const GameObject& playing = *IngameScreen().FindChild("PlayingView");
    const GameObject* plateObject = playing.FindChild("LevelText/Plate");
    ASSERT_NE(plateObject, nullptr) << "the label has a plate of its own";
    const Color plate = ColorOf(playing, "LevelText/Plate");
    const Color label = ColorOf(playing, "LevelText/Plate/Label");

    // The plate, and the letters on it, lie whole on the screen, clear of the progress bar.
    const UiRect screen = IngameScreen().GetComponent<RectTransform>()->CanvasRect();
    const UiRect shown = plateObject->GetComponent<RectTransform>()->CanvasRect();
    const UiRect bar = playing.FindChild("LeftBar")->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_GE(shown.y, screen.y);
    EXPECT_LE(shown.YMax(), screen.YMax());
    EXPECT_GT(shown.x, bar.XMax());

    // Behind the plate lies the level's backdrop, top or bottom colour, or a platform: white is
    // the brightest one could be, and the worst for white letters.
    for (const LevelConfig& level : loader.Data().levels)
    {
        for (const Color& behind : {level.BackgroundTopColor(), level.BackgroundBottomColor(), Color::White()})
        {
            EXPECT_GE(Contrast(label, Over(plate, behind)), 4.5f) << "level " << level.MinLevel();
        }
    }
}

// The end screen's result, won (green) and lost (red), on its card over the screen's veil over
// every shipped level's backdrop.
class ResultCardTest : public LevelScreenFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ResultCardTest, TheResultReadsOnItsCardOverEveryShippedLevel)
{
    DesignerDataLoader loader(ShippedDataDir().string());
    ASSERT_TRUE(loader.Load());
    StartLevel();
    if (GetParam())
    {
        Level().CompletedLevel();
    }
    else
    {
        Level().GameOver();
    }
    StepUntilShown(EndGameScreen());
    const GameObject& root = EndGameScreen().GetGameObject();
    const Color veil = root.GetComponent<UiImage>()->color;
    const Color card = ColorOf(root, "ResultCard");
    const Color words = ColorOf(root, "ResultCard/LevelResult");
    EXPECT_EQ(words, GetParam() ? Color(0.0f, 1.0f, 0.0f, 1.0f) : Color(1.0f, 0.0f, 0.0f, 1.0f));
    for (const LevelConfig& level : loader.Data().levels)
    {
        for (const Color& background : {level.BackgroundTopColor(), level.BackgroundBottomColor()})
        {
            EXPECT_GE(Contrast(words, Over(card, Over(veil, background))), 4.5f) << "level " << level.MinLevel();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WonAndLost, ResultCardTest, ::testing::Bool());

class DailyRewardLookTest : public HomeSceneFixture
{
};

TEST_F(DailyRewardLookTest, AClaimedDayReadsOnItsTint)
{
    EnterHome();
    const GameObject& tile = *Reward().GetGameObject().FindChild("Panel/Days/Day1");
    const Color tint = Over(ColorOf(tile, "Claimed"), Color::White());
    for (const char* text : {"Claimed/DayText", "Claimed/ClaimedText"})
    {
        EXPECT_GE(Contrast(ColorOf(tile, text), tint), 4.5f) << text;
    }
}

} // namespace
