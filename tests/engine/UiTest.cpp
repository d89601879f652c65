// The interface model: the event system, groups, scroll views, rectangles and grids. In this
// file: UiTest and its Journal (a behaviour that writes down what reaches it); clicks and
// interactable buttons; CanvasGroupTest (opacity and blocking down a tree); ScrollTest (drags
// go to the view under the pointer); RectGeometryTest (anchors, pivots and scales); GridTest
// (grid layouts); and the remaining cases of each.
#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/GridLayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;

namespace
{

// Length of one simulated frame in seconds. Loops that count frames rely on it: 120 steps are two
// seconds of world time and 600 are ten.
constexpr float Step = 1.0f / 60.0f;

// Wrapped in a function because UiTest hands the options to the world in its initialiser list, so
// the window size must be ready in a single expression before the world exists.
WorldOptions WindowOf(int width, int height)
{
    WorldOptions options;
    options.screenWidth = width;
    options.screenHeight = height;
    return options;
}

// Compares with a tolerance because scaled rectangles carry float rounding. The checks are EXPECT,
// not ASSERT, so one run reports each side that is off, and the text in what tells which
// parameterised case or cell failed.
void ExpectRect(const UiRect& actual, const UiRect& expected, const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

// A world the size of the reference area (one canvas unit is one pixel) with one canvas, and
// helpers that build rectangles pinned by their lower left corner and drive the pointer.
class UiTest : public ::testing::Test
{
  protected:
    // At 1080 by 1920 the pointer's pixels and the canvas units are the same numbers, so tests can
    // pass one pair of coordinates to both. The canvas is made in the constructor body because it
    // needs the finished world.
    explicit UiTest(WorldOptions options = WindowOf(1080, 1920)) : world(options) { canvas = MakeCanvas("Canvas"); }

    GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0)
    {
        GameObject* object = world.CreateGameObject(name);
        object->AddComponent<RectTransform>();
        object->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return object;
    }

    // With both anchors and the pivot at the lower left, the anchored position is the rectangle's
    // corner and the size delta is its full size: 100, 100, 200, 100 covers x 100..300 and y
    // 100..200 of the parent. An existing RectTransform is reused, so an object can be placed
    // again.
    static RectTransform* Place(GameObject* object, float x, float y, float w, float h)
    {
        auto* rect = object->GetComponent<RectTransform>();
        if (rect == nullptr)
        {
            rect = object->AddComponent<RectTransform>();
        }
        rect->SetAnchors({0.0f, 0.0f});
        rect->pivot = {0.0f, 0.0f};
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({w, h});
        return rect;
    }

    // Coordinates count from the parent's lower left corner, not the canvas's. The panel gets no
    // image, so it neither draws nor takes taps by itself, and it becomes the last sibling, which
    // puts its contents over those made earlier under the same parent.
    GameObject* MakePanel(const std::string& name, GameObject* parent, float x, float y, float w, float h)
    {
        GameObject* object = world.CreateGameObject(name, &parent->GetTransform());
        Place(object, x, y, w, h);
        return object;
    }

    // The image is what the pointer hits; the button only reacts to it. The name is captured by
    // value because the listener outlives this call. It is the first listener added, so the name
    // is in clicks before any listener a test adds runs.
    Button* MakeButton(const std::string& name, GameObject* parent, float x, float y, float w, float h)
    {
        GameObject* object = MakePanel(name, parent, x, y, w, h);
        object->AddComponent<UiImage>();
        auto* button = object->AddComponent<Button>();
        button->AddListener([this, name] { clicks.push_back(name); });
        return button;
    }

    // Sets the pointer and then runs exactly one frame, since the event system acts on the pointer
    // during a step. A tap therefore takes two frames, and a drag needs one call for each position
    // it should pass through.
    void Pointer(bool held, float x, float y)
    {
        world.GetInput().SetPointer(held, x, y);
        world.Step(Step);
    }
    void Press(float x, float y) { Pointer(true, x, y); }
    void Release(float x, float y) { Pointer(false, x, y); }
    void Tap(float x, float y)
    {
        Press(x, y);
        Release(x, y);
    }

    World world;
    // Owned by the world. Once a test has destroyed the object, the pointer must not be followed
    // again.
    GameObject* canvas = nullptr;
    // Names of the clicked buttons in the order the clicks arrived, so comparing the whole vector
    // also catches extra or repeated clicks.
    std::vector<std::string> clicks;
};

using Names = std::vector<std::string>;

class Journal : public Behaviour
{
  public:
    explicit Journal(std::vector<std::string>& log) : entries(&log) {}

  protected:
    void Update() override { entries->push_back("update"); }

  private:
    // Borrowed from the test: Update writes through this pointer, so the vector has to be alive in
    // each frame that runs the behaviour.
    std::vector<std::string>* entries;
};

} // namespace

TEST_F(UiTest, TapOnButtonClicksItBeforeTheFrameUpdates)
{
    Button* button = MakeButton("play", canvas, 100, 100, 200, 100);
    std::vector<std::string> log;
    world.CreateGameObject("journal")->AddComponent<Journal>(log);
    button->AddListener([&log] { log.push_back("click"); });

    Press(150, 150);
    EXPECT_TRUE(clicks.empty()) << "a press alone does not click";
    // The press frame has already logged an update. Dropping it leaves only the release frame,
    // where the order of click and update is the point of the test.
    log.clear();
    Release(150, 150);
    EXPECT_EQ(clicks, Names{"play"});
    EXPECT_EQ(log, (Names{"click", "update"}));

    // The button covers x 100..300, so 350 is past its right edge and 99 is one unit short of its
    // left.
    Tap(350, 150);
    Tap(99, 150);
    EXPECT_EQ(clicks, Names{"play"}) << "taps beside the button miss it";
}

TEST_F(UiTest, PressAndReleaseQueuedBeforeOneFrameStillClick)
{
    MakeButton("a", canvas, 0, 0, 200, 200);
    MakeButton("b", canvas, 300, 0, 200, 200);

    // A quick click: both events arrive in one poll, before the frame samples the pointer.
    world.GetInput().SetPointer(true, 100, 100);
    world.GetInput().SetPointer(false, 100, 100);
    world.Step(Step);
    // The queue already ends with the pointer up, yet this frame must report the press. If only
    // the latest state were sampled, the quick click would vanish.
    EXPECT_TRUE(world.GetInput().PressedThisFrame());
    EXPECT_TRUE(clicks.empty()) << "the press has its own frame";
    world.Step(Step);
    EXPECT_TRUE(world.GetInput().ReleasedThisFrame());
    EXPECT_EQ(clicks, Names{"a"});

    // Two quick clicks inside one frame are two clicks, each where it happened.
    for (float x : {100.0f, 400.0f})
    {
        world.GetInput().SetPointer(true, x, 100);
        world.GetInput().SetPointer(false, x, 100);
    }
    // Two clicks are four queued events, and each press or release takes a frame of its own, hence
    // four steps.
    for (int frame = 0; frame < 4; ++frame)
    {
        world.Step(Step);
    }
    EXPECT_EQ(clicks, (Names{"a", "a", "b"}));
    // A fifth frame finds the queue empty: the last state stays up and the old press is not
    // reported again.
    world.Step(Step);
    EXPECT_FALSE(world.GetInput().Held());
    EXPECT_FALSE(world.GetInput().PressedThisFrame());
}

TEST_F(UiTest, PressOnOneButtonAndReleaseOnAnotherClicksNeither)
{
    MakeButton("a", canvas, 0, 0, 200, 200);
    MakeButton("b", canvas, 300, 0, 200, 200);
    // First the pointer slides from a to b while held, then it jumps from b to a between press and
    // release. Both end on a different button than they began on, so neither counts, whether or
    // not a frame saw the move.
    Press(100, 100);
    Pointer(true, 400, 100);
    Release(400, 100);
    Press(400, 100);
    Release(100, 100);
    EXPECT_TRUE(clicks.empty());

    // Sliding off and back on before letting go still clicks.
    Press(100, 100);
    // Leaving the button does not cancel the press here, because there is no scroll view to turn
    // the movement into a drag. What counts is the button under the pointer at the press and again
    // at the release.
    Pointer(true, 400, 100);
    Pointer(true, 100, 100);
    Release(100, 100);
    EXPECT_EQ(clicks, Names{"a"});
}

TEST_F(UiTest, NonInteractableButtonTakesTheTapButDoesNotClick)
{
    MakeButton("behind", canvas, 0, 0, 400, 400);
    Button* front = MakeButton("front", canvas, 0, 0, 200, 200);
    front->SetInteractable(false);

    // The point lies on both buttons. Being non-interactable stops the click but not the hit, so
    // front still shields the button behind it.
    Tap(100, 100);
    // A click made from code obeys the interactable flag just as a tap does.
    front->Click();
    EXPECT_TRUE(clicks.empty()) << "neither the tap nor a direct click, and nothing behind it";

    front->SetInteractable(true);
    Tap(100, 100);
    front->Click();
    EXPECT_EQ(clicks, (Names{"front", "front"}));

    // A disabled button is not a button at all: the tap goes on up the tree (here: to nothing).
    clicks.clear();
    front->SetEnabled(false);
    Tap(100, 100);
    front->Click();
    // The image of front is still enabled and takes the hit. The search for a button then climbs
    // to the canvas, and 'behind' is a sibling, not an ancestor, so it is never asked.
    EXPECT_TRUE(clicks.empty());
}

struct GroupCase
{
    const char* name;
    float alpha;
    bool interactable;
    bool blocksRaycasts;
    // Buttons expected to be clicked by one tap at a point that lies on both; empty when the tap
    // is swallowed.
    Names tapped;
    // Kept apart from tapped because the two can differ: a group that lets taps through, or is
    // fully faded, still allows a click made from code.
    bool directClickWorks;
};

class CanvasGroupTest : public UiTest, public ::testing::WithParamInterface<GroupCase>
{
};

// The group sits on the panel, not on the button, so the settings have to reach front through its
// parent. The tap at 100, 100 is inside 'behind' (0..500), the panel (0..300) and front (50..250),
// which leaves the group alone to decide who gets it.
TEST_P(CanvasGroupTest, GroupDecidesWhoGetsTheTap)
{
    const GroupCase& c = GetParam();
    MakeButton("behind", canvas, 0, 0, 500, 500);
    GameObject* panel = MakePanel("panel", canvas, 0, 0, 300, 300);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->alpha = c.alpha;
    group->interactable = c.interactable;
    group->blocksRaycasts = c.blocksRaycasts;
    Button* front = MakeButton("front", panel, 50, 50, 200, 200);

    Tap(100, 100);
    EXPECT_EQ(clicks, c.tapped);
    // Emptied so that the count below holds only the direct click and not the tap's.
    clicks.clear();
    front->Click();
    EXPECT_EQ(clicks.size(), c.directClickWorks ? 1u : 0u);
}

// An alpha of 0.5 still takes taps while 0 lets them through. Without interactable the tap stops
// at front and is lost; without blocksRaycasts it falls to 'behind'. The lambda turns each name
// into part of the test's name, so names must be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Groups, CanvasGroupTest,
                         ::testing::Values(GroupCase{"open", 1.0f, true, true, {"front"}, true},
                                           GroupCase{"halfFaded", 0.5f, true, true, {"front"}, true},
                                           GroupCase{"notInteractable", 1.0f, false, true, {}, false},
                                           GroupCase{"letsTapsThrough", 1.0f, true, false, {"behind"}, true},
                                           GroupCase{"fadedOut", 0.0f, true, true, {"behind"}, true}),
                         [](const ::testing::TestParamInfo<GroupCase>& p) { return std::string(p.param.name); });

TEST_F(UiTest, TopmostElementWins)
{
    Button* a = MakeButton("a", canvas, 0, 0, 200, 200);
    MakeButton("b", canvas, 0, 0, 200, 200);
    Tap(100, 100);
    EXPECT_EQ(clicks, Names{"b"}) << "the later sibling is drawn over the earlier";

    // Swaps the drawing order to b, a without moving anything, so the same tap now lands on the
    // other button.
    a->GetTransform().SetAsLastSibling();
    Tap(100, 100);
    EXPECT_EQ(clicks, (Names{"b", "a"}));

    // A child of the bottom button is still under everything drawn after its parent.
    GameObject* label = MakePanel("label", canvas->FindChild("b"), 0, 0, 200, 200);
    // Made a raycast target so that it could take the tap. It would pass it to b, its parent, so a
    // click on a shows that the label did not jump ahead of its parent's place in the order.
    label->AddComponent<UiText>()->raycastTarget = true;
    Tap(100, 100);
    EXPECT_EQ(clicks.back(), "a");

    // A canvas with a higher sorting order lies on top even if it was made earlier.
    GameObject* popup = MakeCanvas("popup", -1);
    // An order of -1 is below the main canvas's 0, so a keeps the tap even though the popup was
    // made later. Raising the order to 1 is all it takes to turn that around.
    MakeButton("c", popup, 0, 0, 200, 200);
    Tap(100, 100);
    EXPECT_EQ(clicks.back(), "a");
    popup->GetComponent<Canvas>()->sortingOrder = 1;
    Tap(100, 100);
    EXPECT_EQ(clicks.back(), "c");

    // Inactive and hidden things take nothing.
    popup->SetActive(false);
    // Only the image of a is switched off. Its button stays enabled, but with nothing drawn there
    // is nothing to hit.
    a->GetGameObject().GetComponent<UiImage>()->SetEnabled(false);
    Tap(100, 100);
    EXPECT_EQ(clicks.back(), "b") << "the label over b passes the tap to its button";
}

// Asked of the interface as it is at the moment of asking, wherever the pointer rests.
TEST_F(UiTest, PointerOverTheInterface)
{
    Button* button = MakeButton("b", canvas, 0, 0, 200, 200);
    Pointer(false, 100, 100);
    EXPECT_TRUE(world.Events().IsPointerOverUi());
    // No frame is stepped between the move and the question. The button now covers x 300..500 and
    // the pointer still rests at 100, so an answer remembered from the last frame would be wrong.
    button->GetTransform().SetLocalPosition({300.0f, 0.0f, 0.0f});
    EXPECT_FALSE(world.Events().IsPointerOverUi());
    Pointer(true, 350, 100);
    EXPECT_TRUE(world.Events().IsPointerOverUi());
    button->GetGameObject().SetActive(false);
    EXPECT_FALSE(world.Events().IsPointerOverUi());
}

TEST_F(UiTest, PressedLookFollowsThePointer)
{
    Button* button = MakeButton("b", canvas, 0, 0, 200, 200);
    // The group is there to show that its opacity is multiplied into the tinted colour's alpha and
    // leaves the colour channels alone.
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;

    Press(100, 100);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(world.Events().CurrentPressed(), &button->GetGameObject());
    const Color pressed = button->GetGameObject().GetComponent<UiImage>()->FinalColor();
    EXPECT_FLOAT_EQ(pressed.r, button->pressedColor.r);
    EXPECT_FLOAT_EQ(pressed.a, 0.5f * button->pressedColor.a);

    // The look is dropped while the pointer is held elsewhere and returns when it comes back, in
    // step with whether letting go now would click.
    Pointer(true, 500, 500);
    EXPECT_FALSE(button->IsPressed());
    Pointer(true, 100, 100);
    EXPECT_TRUE(button->IsPressed());
    Release(100, 100);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(world.Events().CurrentPressed(), nullptr);

    // No frame passes before the tint is read, so the disabled colour has to follow from the flag
    // at once.
    button->SetInteractable(false);
    EXPECT_EQ(button->CurrentTint(), button->disabledColor);
}

// The second of three listeners destroys the canvas and with it the very button whose click is
// being delivered. The third must still run, so delivery cannot depend on the button being alive.
// The later tap finds nothing, and the count stays at 2.
TEST_F(UiTest, ListenerMayDestroyTheWholeInterface)
{
    Button* close = MakeButton("close", canvas, 0, 0, 200, 200);
    close->AddListener([this] { world.DestroyImmediate(canvas); });
    close->AddListener([this] { clicks.push_back("second listener"); });
    Tap(100, 100);
    EXPECT_EQ(clicks, (Names{"close", "second listener"}));
    Tap(100, 100);
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(world.Canvases().Count(), 0u);
}

namespace
{

// A horizontal list 500 units wide showing part of a 2000 unit content, with a button on the
// content at content x 100..300 and another one hidden beyond the view at 600..700.
class ScrollTest : public UiTest
{
  protected:
    // The view covers x 0..500 and y 800..1100, and content and items share its height, so a
    // pointer y of 900 is on the list throughout. With the content at 0, 'item' lies at canvas x
    // 100..300 and 'far' at 600..700.
    ScrollTest()
    {
        GameObject* view = MakePanel("list", canvas, 0, 800, 500, 300);
        view->AddComponent<UiImage>();
        scroll = view->AddComponent<ScrollRect>();
        scroll->vertical = false;
        GameObject* contentObject = MakePanel("content", view, 0, 0, 2000, 300);
        content = contentObject->GetComponent<RectTransform>();
        scroll->SetContent(content);
        MakeButton("item", contentObject, 100, 0, 200, 300);
        MakeButton("far", contentObject, 600, 0, 100, 300);
        scroll->AddBeginDragListener(
            [this](const PointerEventData& e)
            {
                events.push_back("begin");
                // Stored to check that the event carries the point of the press, not the point
                // where the drag was recognised.
                beginPress = e.pressPosition;
            });
        scroll->AddDragListener([this](const PointerEventData&) { events.push_back("drag"); });
        scroll->AddEndDragListener([this](const PointerEventData&) { events.push_back("end"); });
        world.Step(Step); // behaviours start
    }

    // Zero shows the content's start, and the value falls as the list scrolls on. The far end is
    // at 500 - 2000 = -1500.
    float ContentX() const { return content->AnchoredPosition().x; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Names events;
    Vector2 beginPress;
};

} // namespace

TEST_F(ScrollTest, DragMovesContentWithTheFingerAndCancelsTheClick)
{
    // Without inertia the content stays where the finger left it, so exact positions can be
    // checked after the release.
    scroll->inertia = false;
    Press(200, 900);
    EXPECT_EQ(world.Events().CurrentPressed(), canvas->FindChild("list/content/item"))
        << "a press of the item until it moves";
    Pointer(true, 195, 905); // inside the threshold: nothing moves yet
    EXPECT_FALSE(scroll->IsDragging());
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);

    // From the press at 200 the finger is now 50 to the left and 50 up. Crossing the threshold
    // turns the press into a drag, which clears the pressed item, so the later release cannot
    // click it.
    Pointer(true, 150, 950);
    EXPECT_TRUE(scroll->IsDragging());
    EXPECT_EQ(world.Events().CurrentPressed(), nullptr);
    EXPECT_FLOAT_EQ(ContentX(), -50.0f) << "follows from the press point, threshold included";
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f) << "a horizontal list ignores vertical moves";
    Pointer(true, 100, 950);
    // The release carries a new position, and that last stretch counts too: 20 - 200 = -180.
    Release(20, 950);
    EXPECT_FLOAT_EQ(ContentX(), -180.0f);
    EXPECT_FALSE(scroll->IsDragging());
    EXPECT_TRUE(clicks.empty());
    // The number of drag events is left open; only begin first, end last and something between
    // them are required. ASSERT stops the test here because front and back may not be called on an
    // empty vector.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "begin");
    EXPECT_EQ(events.back(), "end");
    EXPECT_FLOAT_EQ(beginPress.x, 200.0f);

    // A tap that barely moves is still a click on the item under it.
    Press(450, 900);
    Pointer(true, 455, 900);
    Release(455, 900);
    EXPECT_EQ(clicks, Names{"far"}) << "content at -180 brings 'far' to x 420..520";
}

TEST_F(ScrollTest, ContentOutsideTheViewIsNotHit)
{
    // The point is inside the button's own rectangle (600..700) but past the view's edge at 500.
    // Only clipping keeps the tap away, as switching it off shows.
    Tap(650, 900);
    EXPECT_TRUE(clicks.empty()) << "'far' lies beyond the view's right edge";
    scroll->clipToViewport = false;
    Tap(650, 900);
    EXPECT_EQ(clicks, Names{"far"});
}

TEST_F(ScrollTest, ReleasedContentGlidesSpringsBackOrStays)
{
    // Thrown with inertia: it keeps going the same way and slows to a stop.
    scroll->movementType = ScrollRect::MovementType::Unrestricted;
    // Ten moves of 20 units, one per frame, give the content a steady speed to the left. Being
    // unrestricted, it can glide on without its bounds pushing back.
    Press(400, 900);
    for (float x = 380; x >= 200; x -= 20)
    {
        Pointer(true, x, 900);
    }
    Release(200, 900);
    const float atRelease = ContentX();
    // Velocity is a magnitude and stays positive, while the vector keeps the direction, negative
    // for a throw to the left.
    EXPECT_GT(scroll->Velocity(), 0.0f);
    EXPECT_LT(scroll->VelocityVector().x, 0.0f);
    for (int i = 0; i < 600; ++i)
    {
        world.Step(Step);
    }
    EXPECT_LT(ContentX(), atRelease - 50.0f);
    // Ten seconds later the speed must really be zero. A speed that only kept shrinking would fail
    // this comparison.
    EXPECT_FLOAT_EQ(scroll->Velocity(), 0.0f);

    // Pulled past its start while elastic: it gives less than the finger, then springs back.
    content->SetAnchoredPosition({0, 0});
    scroll->movementType = ScrollRect::MovementType::Elastic;
    // With inertia off, the return to the start can only come from the elastic pull and not from
    // leftover speed.
    scroll->inertia = false;
    Press(100, 900);
    // The finger goes 300 to the right with the content already at its start, so the content must
    // land strictly between 0 and 300.
    Pointer(true, 400, 900);
    EXPECT_GT(ContentX(), 0.0f);
    EXPECT_LT(ContentX(), 300.0f);
    Release(400, 900);
    for (int i = 0; i < 120; ++i)
    {
        world.Step(Step);
    }
    EXPECT_NEAR(ContentX(), 0.0f, 0.5f);

    // Clamped content cannot leave its bounds at all.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Press(100, 900);
    Pointer(true, 400, 900);
    Release(400, 900);
    EXPECT_FLOAT_EQ(ContentX(), 0.0f);
    Press(400, 900);
    // A pull of 2400 to the left, more than the 1500 available. The pointer is far outside the
    // view by then, and the drag still belongs to it.
    Pointer(true, -2000, 900);
    Release(-2000, 900);
    EXPECT_FLOAT_EQ(ContentX(), -1500.0f) << "the content's right end meets the view's";
}

// Horizontally 0 means the left ends meet and 1 means the right ends meet. The travel is 2000 -
// 500 = 1500 units, so 1 gives -1500 and 0.5 gives -750.
TEST_F(ScrollTest, NormalizedPositionMapsTheContentEnds)
{
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().x, 0.0f);
    scroll->SetNormalizedPosition({1.0f, 0.0f});
    EXPECT_FLOAT_EQ(ContentX(), -1500.0f);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().x, 1.0f);
    scroll->SetNormalizedPosition({0.5f, 0.0f});
    EXPECT_FLOAT_EQ(ContentX(), -750.0f);

    // A scaled-down content moves in its parent's units but the ends stay where they are.
    content->GetTransform().SetLocalScale({0.5f, 0.5f, 1.0f});
    scroll->SetNormalizedPosition({1.0f, 0.0f});
    // At half scale the content is 1000 units wide, so the right ends meet with its left edge at
    // -500. Using the unscaled width would push it to -1500 and out of the view.
    EXPECT_FLOAT_EQ(content->CanvasRect().XMax(), 500.0f);
}

// The whole reference area must fit in the window: 1080 units at 800 / 1920 are 450 pixels, which
// leaves (800 - 450) / 2 = 175 on either side. Both the rectangles and the hits have to include
// that offset.
TEST_F(UiTest, LetterboxedCanvasAtASquareWindow)
{
    world.SetScreenSize(800, 800);
    // 800 / 1920 of a pixel per unit; the 450 pixel wide picture sits in the middle.
    const UiRect area = canvas->GetComponent<Canvas>()->ScreenArea();
    ExpectRect(area, {175.0f, 0.0f, 450.0f, 800.0f});

    GameObject* full = world.CreateGameObject("full", &canvas->GetTransform());
    auto* stretch = full->AddComponent<RectTransform>();
    // Anchors at opposite corners with a size delta of zero make the rectangle exactly its
    // parent's size.
    stretch->anchorMin = {0.0f, 0.0f};
    stretch->anchorMax = {1.0f, 1.0f};
    stretch->SetSizeDelta({0.0f, 0.0f});
    full->AddComponent<UiImage>();
    full->AddComponent<Button>()->AddListener([this] { clicks.push_back("full"); });
    ExpectRect(stretch->ScreenRect(), {175.0f, 0.0f, 450.0f, 800.0f});

    GameObject* small = world.CreateGameObject("small", &canvas->GetTransform());
    auto* centred = small->AddComponent<RectTransform>();
    // Anchors and pivot are left at their centred defaults. The left edge is 540 + 108 - 54 = 594
    // units and the bottom 960 - 96 = 864, which is 360 pixels. The size of 108 by 192 units
    // becomes 45 by 80 pixels.
    centred->SetSizeDelta({108.0f, 192.0f});
    centred->SetAnchoredPosition({108.0f, 0.0f});
    ExpectRect(centred->ScreenRect(), {175.0f + 594.0f * 800.0f / 1920.0f, 360.0f, 45.0f, 80.0f});
    // The centre of that rectangle: 422.5 + 22.5 across and 360 + 40 up.
    EXPECT_TRUE(centred->ContainsScreenPoint({445.0f, 400.0f}));

    Tap(100, 400); // on the bar beside the picture
    EXPECT_TRUE(clicks.empty());
    // Just 5 pixels inside the picture's left edge at 175, so a button stretched over the canvas
    // takes it.
    Tap(180, 400);
    EXPECT_EQ(clicks, Names{"full"});

    // Converts to pixels and back; the offset and the scale must cancel out, up to rounding.
    const Vector2 back = Canvas::ScreenToCanvas(world, Canvas::CanvasToScreen(world, {300.0f, 1500.0f}));
    EXPECT_NEAR(back.x, 300.0f, 0.01f);
    EXPECT_NEAR(back.y, 1500.0f, 0.01f);

    // A wide window puts the bars above and below instead.
    world.SetScreenSize(1920, 1080);
    // The height sets the scale here as well: 1080 / 1920 makes the picture 607.5 pixels wide,
    // centred at 960, with 656.25 pixels free on the left and on the right.
    ExpectRect(Canvas::ScreenAreaFor(world), {960.0f - 303.75f, 0.0f, 607.5f, 1080.0f});
}

struct RectCase
{
    const char* name;
    float parentScale;
    // Anchors and pivot are fractions of the parent and of the rectangle itself; position and
    // sizeDelta are in the parent's units.
    Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
    float scale;
    // In canvas units, after both scales have been applied.
    UiRect expected;
};

class RectGeometryTest : public UiTest, public ::testing::WithParamInterface<RectCase>
{
};

// The unscaled size is the parent's size times the distance between the anchors, plus the size
// delta. The pivot then lands on the anchor point moved by the position. The child's own scale
// works about that pivot, and the panel's scale about the panel's centre.
TEST_P(RectGeometryTest, CanvasRectFollowsAnchorsPivotAndScales)
{
    const RectCase& c = GetParam();
    // A panel over the whole canvas, scaled about its centre.
    GameObject* panel = world.CreateGameObject("panel", &canvas->GetTransform());
    auto* panelRect = panel->AddComponent<RectTransform>();
    panelRect->anchorMin = {0.0f, 0.0f};
    panelRect->anchorMax = {1.0f, 1.0f};
    panelRect->SetSizeDelta({0.0f, 0.0f});
    panel->GetTransform().SetLocalScale({c.parentScale, c.parentScale, 1.0f});

    GameObject* child = world.CreateGameObject("child", &panel->GetTransform());
    auto* rect = child->AddComponent<RectTransform>();
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->SetAnchoredPosition(c.position);
    rect->SetSizeDelta(c.sizeDelta);
    child->GetTransform().SetLocalScale({c.scale, c.scale, 1.0f});
    ExpectRect(rect->CanvasRect(), c.expected);
}

// With insets, 1080 - 100 leaves 980 wide, and centring puts 50 on each side. Pinned top right,
// the right edge is 1080 - 10 = 1070 and the left 870. Moved from the centre, the middle is 640,
// 910 and the corner 540, 860. Under a halved parent, the panel shrinks to 540 by 960 with its
// corner at 270, 480, and a child of 100 becomes 50. A scale of zero leaves an empty rectangle at
// the pivot.
INSTANTIATE_TEST_SUITE_P(
    Rects, RectGeometryTest,
    ::testing::Values(
        RectCase{"stretchedWithInsets", 1, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, 1, {50, 100, 980, 1720}},
        RectCase{"pinnedTopRight", 1, {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, 1, {870, 1800, 200, 100}},
        RectCase{"centredAndMoved",
                 1,
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {0.5f, 0.5f},
                 {100, -50},
                 {200, 100},
                 1,
                 {540, 860, 200, 100}},
        RectCase{"stretchedAcrossTheBottom", 1, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 150}, 1, {0, 30, 1080, 150}},
        RectCase{"ownScaleAboutPivot", 1, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}, 2, {10, 10, 200, 100}},
        RectCase{
            "scaledToNothing", 1, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, 0, {540, 960, 0, 0}},
        RectCase{"parentHalved", 0.5f, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}, 1, {270, 480, 50, 50}},
        RectCase{"parentHalvedStretch", 0.5f, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1, {270, 480, 540, 960}}),
    [](const ::testing::TestParamInfo<RectCase>& p) { return std::string(p.param.name); });

TEST_F(UiTest, SizeAndLocalPositionAgreeWithTheRect)
{
    GameObject* bar = MakePanel("bar", canvas, 0, 0, 100, 100);
    auto* rect = bar->GetComponent<RectTransform>();
    // The bar now stretches across the canvas's 1080 units, so its size and its size delta are no
    // longer the same number.
    rect->anchorMax = {1.0f, 0.0f};
    // Takes the wanted final size and works back to the delta: 600 - 1080 = -480 across. The
    // height has no stretch, so there the delta is simply 80.
    rect->SetSize({600.0f, 80.0f});
    EXPECT_FLOAT_EQ(rect->Size().x, 600.0f);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, 600.0f - 1080.0f);
    // With the lower anchor and the pivot at the canvas's corner, the anchored position, the local
    // position and the rectangle's left edge must all agree.
    rect->SetAnchoredPosition({-60.0f, 5.0f});
    EXPECT_FLOAT_EQ(bar->GetTransform().LocalPosition().x, -60.0f);
    EXPECT_FLOAT_EQ(rect->CanvasRect().x, -60.0f);
}

TEST_F(UiTest, ImageFillIsClampedAndOverridePictureWins)
{
    auto* image = MakePanel("bar", canvas, 0, 0, 10, 10)->AddComponent<UiImage>();
    // Given value and value kept. NaN is listed because it fails every ordering comparison, so a
    // plain clamp between 0 and 1 could let it through; here it has to become 0.
    const std::vector<std::pair<float, float>> cases = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {NAN, 0.0f}};
    for (const auto& [given, kept] : cases)
    {
        image->SetFillAmount(given);
        EXPECT_FLOAT_EQ(image->FillAmount(), kept) << given;
    }
    image->sprite = "frame";
    EXPECT_EQ(image->ActiveSprite(), "frame");
    image->SetOverrideSprite("Robot");
    EXPECT_EQ(image->ActiveSprite(), "Robot");
    // The sprite itself was never overwritten, so clearing the override brings 'frame' back.
    image->ClearOverrideSprite();
    EXPECT_EQ(image->ActiveSprite(), "frame");
}

// The canvas with order -5 comes first although it was made second. Within a canvas each object
// precedes its children, and those precede its next sibling, so 'label' comes before 'b'. The
// holder adds no entry of its own but is still searched, while the inactive object and the one
// with a disabled image are left out.
TEST_F(UiTest, DrawListIsCanvasOrderThenDepthFirst)
{
    GameObject* back = MakeCanvas("back", -5);
    GameObject* a = MakePanel("a", canvas, 0, 0, 10, 10);
    a->AddComponent<UiImage>();
    GameObject* holder = MakePanel("holder", a, 0, 0, 10, 10); // draws nothing itself
    MakePanel("label", holder, 0, 0, 10, 10)->AddComponent<UiText>();
    MakePanel("b", canvas, 0, 0, 10, 10)->AddComponent<UiImage>();
    GameObject* hidden = MakePanel("hidden", canvas, 0, 0, 10, 10);
    hidden->AddComponent<UiImage>();
    hidden->SetActive(false);
    MakePanel("off", canvas, 0, 0, 10, 10)->AddComponent<UiImage>()->SetEnabled(false);
    MakePanel("under", back, 0, 0, 10, 10)->AddComponent<UiImage>();

    std::vector<GameObject*> list;
    Canvas::CollectDrawList(world, list);
    Names names;
    for (GameObject* object : list)
    {
        names.push_back(object->Name());
    }
    EXPECT_EQ(names, (Names{"under", "a", "label", "b"}));
}

struct GridCase
{
    const char* name;
    GridLayoutGroup::Constraint constraint;
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    // Rows or columns, whichever the constraint fixes; 0 in the flexible case, where the grid
    // works the number out from its size.
    int count;
    // Lower left corners of the first three cells, relative to the grid's lower left.
    std::vector<Vector2> cells;
};

class GridTest : public UiTest, public ::testing::WithParamInterface<GridCase>
{
};

TEST_P(GridTest, PlacesActiveChildrenCellByCell)
{
    const GridCase& c = GetParam();
    GameObject* gridObject = MakePanel("grid", canvas, 100, 100, 1000, 500);
    auto* grid = gridObject->AddComponent<GridLayoutGroup>();
    // Cell plus spacing gives a step of 220 across and 110 up or down, and the expected corners
    // are multiples of that from the start corner.
    grid->cellSize = {200.0f, 100.0f};
    grid->spacing = {20.0f, 10.0f};
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 4; ++i)
    {
        GameObject* item = world.CreateGameObject("item" + std::to_string(i), &gridObject->GetTransform());
        items.push_back(item->AddComponent<RectTransform>());
    }
    items[0]->pivot = {0.3f, 0.9f}; // a child's own pivot does not move its cell
    // An inactive child takes no cell, so the one after it must close the gap.
    items[1]->GetGameObject().SetActive(false);
    world.Step(Step); // laid out in Update

    // Child 1 is skipped, so child 2 is expected in the second cell. A case may list at most three
    // cells, because the loop below indexes this vector by them.
    const std::vector<RectTransform*> placed = {items[0], items[2], items[3]};
    for (size_t i = 0; i < c.cells.size(); ++i)
    {
        ExpectRect(placed[i]->CanvasRect(), {100 + c.cells[i].x, 100 + c.cells[i].y, 200, 100},
                   std::string(c.name) + " cell " + std::to_string(i));
    }
}

// From the upper left, the first cell's bottom is 500 - 100 = 400 and the next row's 290. From the
// lower right, the first cell starts at 1000 - 200 = 800, the next at 580, and the second row is
// 110 higher. In the flexible case four cells fit in the height (4 * 100 + 3 * 10 = 430), so all
// three children stay in the first column.
INSTANTIATE_TEST_SUITE_P(Grids, GridTest,
                         ::testing::Values(GridCase{"oneRowList",
                                                    GridLayoutGroup::Constraint::FixedRowCount,
                                                    GridLayoutGroup::Corner::UpperLeft,
                                                    GridLayoutGroup::Axis::Horizontal,
                                                    1,
                                                    {{0, 400}, {220, 400}, {440, 400}}},
                                           GridCase{"twoColumns",
                                                    GridLayoutGroup::Constraint::FixedColumnCount,
                                                    GridLayoutGroup::Corner::UpperLeft,
                                                    GridLayoutGroup::Axis::Horizontal,
                                                    2,
                                                    {{0, 400}, {220, 400}, {0, 290}}},
                                           GridCase{"twoColumnsFromLowerRight",
                                                    GridLayoutGroup::Constraint::FixedColumnCount,
                                                    GridLayoutGroup::Corner::LowerRight,
                                                    GridLayoutGroup::Axis::Horizontal,
                                                    2,
                                                    {{800, 0}, {580, 0}, {800, 110}}},
                                           GridCase{"flexibleColumnsFirst",
                                                    GridLayoutGroup::Constraint::Flexible,
                                                    GridLayoutGroup::Corner::UpperLeft,
                                                    GridLayoutGroup::Axis::Vertical,
                                                    0,
                                                    {{0, 400}, {0, 290}, {0, 180}}}),
                         [](const ::testing::TestParamInfo<GridCase>& p) { return std::string(p.param.name); });

TEST_F(UiTest, GridCanSizeItsRectToFit)
{
    GameObject* gridObject = MakePanel("grid", canvas, 0, 0, 10, 10);
    auto* grid = gridObject->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200.0f, 200.0f};
    grid->spacing = {20.0f, 0.0f};
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    // The panel starts only 10 wide, so the width checked below can only have come from the
    // layout.
    grid->resizeToFit = true;
    for (int i = 0; i < 5; ++i)
    {
        world.CreateGameObject("item", &gridObject->GetTransform())->AddComponent<RectTransform>();
    }
    // The new size is read with no frame stepped in between, so marking the layout dirty has to be
    // enough for the rectangle to be up to date.
    grid->SetLayoutDirty();
    // Spacing goes between cells and not around them: five cells have four gaps, 1000 + 80 = 1080.
    EXPECT_FLOAT_EQ(gridObject->GetComponent<RectTransform>()->Size().x, 5 * 200.0f + 4 * 20.0f);
    int columns = 0;
    int rows = 0;
    // Fills both counts through its reference arguments. With one row fixed, five children need
    // five columns.
    grid->GridSize(5, columns, rows);
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(rows, 1);
}
