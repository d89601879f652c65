/*
 * Builds the game's scenes in windows of several sizes and checks them by the screen rectangles of
 * their elements. One suite requires that no button in view enters the banner's band, the other
 * that the parts of the end screen stay apart, inside their bar and centred. The constructor sets
 * the window size and registers the scenes before a test enters one. The checks measure without
 * running frames, so a test must let time pass after each change before it measures again.
 */
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlayerController.h"
#include "scenes/DesignerData.h"
#include "scenes/GameContent.h"
#include "scenes/SceneCatalog.h"
#include "screens/EndGameViewController.h"
#include "screens/HomeViewController.h"
#include "screens/ReviveViewController.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "tests/support/ClipRecorder.h"
#include "tests/support/GameFixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;
using namespace Lumora;

namespace
{

// The test parameter: a window's width and height in pixels.
struct WindowSize
{
    int width;
    int height;
};

// GoogleTest prints the parameter of a failed test with this. It has to stand in the namespace of
// WindowSize to be found; otherwise the raw bytes would be printed.
std::ostream& operator<<(std::ostream& out, const WindowSize& size) { return out << size.width << "x" << size.height; }

// Every screen of the game as the player meets it, in a window of the size under test: the
// scenes are the real ones, with a reward table, three characters and an empty level table (the
// ball is put away, so the test alone decides how a level ends).
class ScreenLayoutTest : public GameFixture, public ::testing::WithParamInterface<WindowSize>
{
  protected:
    ScreenLayoutTest()
    {
        // Comes before any scene is loaded, so each screen is laid out for this window from the
        // start. GetParam is already valid in a fixture's constructor.
        world.SetScreenSize(GetParam().width, GetParam().height);
        auto data = std::make_shared<DesignerData>();
        for (int i = 0; i < 9; ++i)
        {
            // Gives the nine days 50, 100 and so on up to 450 coins.
            data->dailyRewards.emplace_back(static_cast<DayItem>(i), 50 * (i + 1));
        }
        for (const char* name : {"Classic", "Sunny", "Mint"})
        {
            CharacterData c;
            c.characterName = name;
            c.characterPrice = 100;
            data->characters.push_back(c);
        }
        SceneCatalog::Register(world, std::make_shared<const GameContent>(data));
        world.SetAudioBackend(&audio);
        clock.Set({2024, 3, 7, 9, 5, 2});
    }
    // The recorder is a member of this class and is destroyed before the world in the base class,
    // so the world must let go of it first.
    ~ScreenLayoutTest() override { world.SetAudioBackend(nullptr); }

    void Enter(const std::string& scene)
    {
        LoadScene(scene);
        if (scene == "Ingame")
        {
            // Done before the first frame, so the ball never gets to act on the level.
            PlayerController::Instance()->GetGameObject().SetActive(false);
        }
        Step();
        StepSeconds(1.5f); // every slide and scaling of the screen has ended
    }

    // Shares its name with the engine's Canvas type. Before "::" only types and namespaces are
    // looked up, so Canvas::ScaleFactorFor still means the type, while Canvas() calls this method.
    GameObject& Canvas() { return ViewManager::Instance()->GetGameObject(); }
    HomeViewController& Home()
    {
        return *dynamic_cast<HomeViewController*>(ViewManager::Instance()->HomeViewController());
    }
    EndGameViewController& EndGame() { return *Canvas().GetComponentInChildren<EndGameViewController>(); }
    IngameManager& Level() { return *IngameManager::Instance(); }

    // The buttons a player can see and press right now.
    std::vector<const Button*> ShownButtons()
    {
        std::vector<const Button*> found;
        CollectButtons(Canvas(), found);
        return found;
    }
    static void CollectButtons(GameObject& object, std::vector<const Button*>& found)
    {
        // An inactive object hides everything under it, so the whole branch is left out.
        if (!object.ActiveInHierarchy())
        {
            return;
        }
        const Button* button = object.GetComponent<Button>();
        // A disabled button is skipped, but the walk still goes on to its children.
        if (button != nullptr && button->IsActiveAndEnabled())
        {
            found.push_back(button);
        }
        Transform& t = object.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i)
        {
            CollectButtons(t.GetChild(i)->GetGameObject(), found);
        }
    }

    // The banner covers the lowest BannerBandHeight units of the canvas. A button parked wholly
    // below the canvas is out of sight, and a button scaled away has no area; every other one
    // must stand above the band.
    void ExpectButtonsClearOfTheBanner(const std::string& where)
    {
        const UiRect area = Canvas::ScreenAreaFor(world);
        // The band's height is in canvas units and the rectangles are in screen pixels, hence the
        // scale factor. The band starts at the lower edge of the canvas area, which need not be
        // the window's edge.
        const float bandTop = area.y + Canvas::BannerBandHeight * Canvas::ScaleFactorFor(world);
        int seen = 0;
        for (const Button* button : ShownButtons())
        {
            const UiRect r = button->GetGameObject().GetComponent<RectTransform>()->ScreenRect();
            // With the area starting at 0, a button from -80 to -20 is parked and skipped. One
            // from -80 to 20 still shows at the edge, so it is checked and fails.
            if (r.width < 0.5f || r.height < 0.5f || r.YMax() <= area.y + 0.01f)
            {
                continue;
            }
            ++seen;
            EXPECT_GE(r.y, bandTop - 0.01f)
                << where << ": " << button->GetGameObject().Name() << " reaches into the band";
        }
        // Without this count a screen whose buttons were all hidden would pass.
        EXPECT_GT(seen, 0) << where << " shows no button at all";
    }

    ClipRecorder audio;
};

TEST_P(ScreenLayoutTest, NoButtonOfAnyScreenReachesIntoTheBannersBand)
{
    Enter("Home");
    ExpectButtonsClearOfTheBanner("title screen");
    Home().SettingBtn();
    StepSeconds(1.0f);
    ExpectButtonsClearOfTheBanner("title screen with the settings open");
    // The settings panel is still open here, so its buttons are measured together with those of
    // the daily reward.
    Home().RewardBtn();
    StepSeconds(2.0f);
    ExpectButtonsClearOfTheBanner("daily reward");

    Enter("Character");
    ExpectButtonsClearOfTheBanner("character screen");

    Enter("Ingame");
    Level().Revive();
    StepSeconds(1.5f);
    ExpectButtonsClearOfTheBanner("revive offer");

    Enter("Ingame");
    // Coins are added before the level is completed, so that the end screen has an amount to
    // offer.
    ServicesManager::Instance()->CoinManager()->AddCollectedCoins(30);
    Level().CompletedLevel();
    StepSeconds(2.0f);
    EndGame().GetElements().doubleCoinsBtn->SetActive(true); // as when a rewarded video is ready
    StepSeconds(1.0f);
    ExpectButtonsClearOfTheBanner("end of level");
}

// Two sizes of the same 9:16 shape, one window wider than it is high and one taller than 9:16. The
// names join the numbers with an "x" because GoogleTest allows no punctuation in them.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayoutTest,
                         ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}, WindowSize{1200, 1000},
                                           WindowSize{540, 1300}),
                         [](const ::testing::TestParamInfo<WindowSize>& window)
                         { return std::to_string(window.param.width) + "x" + std::to_string(window.param.height); });

// The end screen's arrangement at the default window and at the reference size.
class EndScreenLayoutTest : public ScreenLayoutTest
{
  protected:
    // Enters the scene afresh for each amount, so a call can follow another whose level has
    // already ended.
    void EndLevelWith(int coins)
    {
        Enter("Ingame");
        ServicesManager::Instance()->CoinManager()->AddCollectedCoins(coins);
        Level().CompletedLevel();
        StepSeconds(2.0f);
    }

    const EndGameViewController::Elements& E() { return EndGame().GetElements(); }
    static UiRect At(const RectTransform* rect) { return rect->ScreenRect(); }
    static bool Up(const RectTransform* rect) { return rect->GetGameObject().ActiveInHierarchy(); }
    // Two rectangles that only share an edge do not overlap: for x from 0 to 100 and from 100 to
    // 200 the common width is 0. The small margin absorbs rounding.
    static bool Overlap(const UiRect& a, const UiRect& b)
    {
        const UiRect common = UiRect::Intersect(a, b);
        return common.width > 0.01f && common.height > 0.01f;
    }
    static bool Inside(const UiRect& inner, const UiRect& outer)
    {
        return inner.x >= outer.x - 0.01f && inner.XMax() <= outer.XMax() + 0.01f && inner.y >= outer.y - 0.01f &&
               inner.YMax() <= outer.YMax() + 0.01f;
    }
    // Compares each pair once and names both elements in the message, so one run reports all
    // collisions.
    static void ExpectApart(const std::vector<std::pair<std::string, UiRect>>& rects, const std::string& where)
    {
        for (std::size_t i = 0; i < rects.size(); ++i)
        {
            for (std::size_t j = i + 1; j < rects.size(); ++j)
            {
                EXPECT_FALSE(Overlap(rects[i].second, rects[j].second))
                    << where << ": " << rects[i].first << " covers " << rects[j].first;
            }
        }
    }

    // The collected count as drawn: from the left edge of its box, at most DigitAdvance em a digit.
    UiRect CountInk()
    {
        const UiText* count = E().collectedCoinsTxt;
        UiRect box = At(count->Rect());
        // The text box can be wider than its digits, so its width is replaced by an upper bound
        // for the text: 7 takes one advance, 2147483647 takes ten. The scale factor turns canvas
        // units into pixels.
        box.width = static_cast<float>(count->Text().size()) * EndGameViewController::DigitAdvance * count->fontSize *
                    Canvas::ScaleFactorFor(world);
        return box;
    }

    // Nothing in the column or the bottom row covers anything else, the middle bar holds its
    // contents apart, and the column sits in the middle of the space it has.
    void ExpectComposed(const std::string& where)
    {
        const RectTransform* midBar = E().midBarCanvasGroup->GetGameObject().GetComponent<RectTransform>();
        std::vector<std::pair<std::string, UiRect>> column = {{"top bar", At(E().topBarTrans)},
                                                              {"result", At(E().levelResultCardTrans)},
                                                              {"next level", At(E().nextLevelCardTrans)},
                                                              {"play", At(E().playBtnTrans)},
                                                              {"share", At(E().shareBtnTrans)},
                                                              {"character", At(E().characterBtnTrans)},
                                                              {"home", At(E().homeBtnTrans)}};
        // The middle bar joins the column only while it is up, since a hidden bar still has a
        // rectangle that would count as a collision.
        if (Up(midBar))
        {
            column.emplace_back("middle bar", At(midBar));
        }
        ExpectApart(column, where);

        // The y axis points up. If the top bar begins at 800 and the result card ends at 760, the
        // gap above is 40, and the gap between the play and share buttons has to match it within a
        // pixel.
        const float above = At(E().topBarTrans).y - At(E().levelResultCardTrans).YMax();
        const float below = At(E().playBtnTrans).y - At(E().shareBtnTrans).YMax();
        EXPECT_NEAR(above, below, 1.0f) << where << ": the column is off the middle";

        // With no bar on screen, as when no coins were collected, there are no contents to check.
        if (!Up(midBar))
        {
            return;
        }
        const UiRect bar = At(midBar);
        std::vector<std::pair<std::string, UiRect>> inside = {
            {"coin icon", At(E().coinIconTrans)}, {"count", CountInk()}, {"claim", At(E().claimBtnTrans)}};
        // Two arrangements are valid: with the double button the pair only has to stay apart and
        // inside, while the claim button alone must stand in the bar's centre.
        if (E().doubleCoinsBtn->ActiveSelf())
        {
            inside.emplace_back("double", At(E().doubleCoinsBtn->GetComponent<RectTransform>()));
        }
        else
        {
            EXPECT_NEAR(At(E().claimBtnTrans).Center().x, bar.Center().x, 0.5f)
                << where << ": claim alone is off centre";
        }
        ExpectApart(inside, where);
        for (const auto& [name, rect] : inside)
        {
            EXPECT_TRUE(Inside(rect, bar)) << where << ": " << name << " sticks out of the middle bar";
        }
        // The coin row runs from the icon's left edge to the end of the last digit. An icon at 200
        // and digits ending at 340 give 270, the middle of a window 540 wide.
        const float rowMiddle = (At(E().coinIconTrans).x + CountInk().XMax()) * 0.5f;
        EXPECT_NEAR(rowMiddle, bar.Center().x, 0.5f) << where << ": the coin row is off centre";
    }
};

TEST_P(EndScreenLayoutTest, TheMiddleBarAndTheColumnStayApartAndCentredInEveryState)
{
    // One digit, five digits and the ten of the largest 32-bit signed value, as the row has to be
    // centred again for each width of the count.
    for (const int coins : {7, 12345, 2147483647})
    {
        const std::string count = std::to_string(coins) + " coins";
        EndLevelWith(coins);
        ExpectComposed(count + ", no video ready");
        E().doubleCoinsBtn->SetActive(true); // a rewarded video became ready
        StepSeconds(1.0f);
        ExpectComposed(count + ", with the double button");
        E().doubleCoinsBtn->GetComponent<Button>()->Click(); // the video plays; the button goes
        StepSeconds(1.0f);
        ExpectComposed(count + ", doubling");
        E().claimBtnTrans->GetGameObject().GetComponent<Button>()->Click();
        StepSeconds(1.0f);
        ExpectComposed(count + ", claimed");
    }
    EndLevelWith(0);
    ExpectComposed("no coins");
}

// A derived fixture does not inherit the instantiation of its base, so it needs its own. The
// tolerances are in pixels, so they are relatively tighter in the larger window.
INSTANTIATE_TEST_SUITE_P(Windows, EndScreenLayoutTest, ::testing::Values(WindowSize{540, 960}, WindowSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<WindowSize>& window)
                         { return std::to_string(window.param.width) + "x" + std::to_string(window.param.height); });

} // namespace
