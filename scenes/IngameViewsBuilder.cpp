/*
 * Builds the two panels that lie over the ingame screen, the revive offer and the level result,
 * and returns their controllers. Each panel starts as a switched-off, full-screen veil, on which
 * cards, icons, labels and buttons are placed by offsets from an anchor. Taps go straight to the
 * controller's methods, while the parts it animates, places or writes to are handed over through
 * SetElements. Many parts start at zero scale, zero alpha or off the screen, so a panel that is
 * merely switched on looks incomplete until its controller brings them in.
 */
#include "scenes/IngameViewsBuilder.h"

#include "engine/Button.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "scenes/Palette.h"
#include "scenes/UiFactory.h"
#include "screens/EndGameViewController.h"
#include "screens/ReviveViewController.h"

using namespace Engine;

namespace Lumora
{

namespace
{
// Anchors are fractions of the parent's size with y pointing up, so 0 is the bottom edge and 1 the
// top. Positions are offsets from that point.
const Vector2 Centre(0.5f, 0.5f);
const Vector2 Top(0.5f, 1.0f);
const Vector2 Bottom(0.5f, 0.0f);

// Creates the veil and its controller on one object and switches it off at once, so whatever the
// callers add afterwards is built while the panel is hidden.
template <class T> T* SubScreen(World& world, GameObject& ingameScreen, const char* name)
{
    RectTransform* rect = UiFactory::Stretch(world, ingameScreen, name);
    UiImage* veil = UiFactory::Image(*rect, Palette::Veil);
    // The veil only dims the view; it does not catch taps itself.
    veil->raycastTarget = false;
    T* screen = rect->GetGameObject().AddComponent<T>();
    rect->GetGameObject().SetActive(false);
    return screen;
}

// The sprite name doubles as the object's name, and one size serves for both sides, so icons are
// square.
UiImage* Icon(World& world, RectTransform& parent, const char* sprite, Vector2 position, float size,
              Color color = Color::White())
{
    RectTransform* rect = UiFactory::Rect(world, parent.GetGameObject(), sprite, Centre, position, {size, size});
    UiImage* image = UiFactory::Image(*rect, color);
    image->sprite = sprite;
    image->raycastTarget = false; // the button under it takes the tap
    return image;
}

UiText* Label(World& world, RectTransform& parent, const char* name, const std::string& text, Vector2 position,
              Vector2 size, float fontSize, Color color = Color::White())
{
    RectTransform* rect = UiFactory::Rect(world, parent.GetGameObject(), name, Centre, position, size);
    return UiFactory::Text(*rect, text, fontSize, color, true);
}

// Handlers hold their controller by plain pointer, so a button must not be tapped once its
// controller is gone. Here each button sits beneath the controller's own object.
template <class Handler> Button* Tap(RectTransform& rect, Color color, float cornerRadius, Handler handler)
{
    Button* button = UiFactory::Button(rect, color, cornerRadius);
    button->AddListener(handler);
    return button;
}

ReviveViewController* BuildRevive(World& world, GameObject& ingameScreen)
{
    ReviveViewController* revive = SubScreen<ReviveViewController>(world, ingameScreen, "ReviveView");
    GameObject& root = revive->GetGameObject();

    // The offer: a card with the seconds left over a bar that drains with them.
    RectTransform* sliderView =
        UiFactory::Rect(world, root, "ReviveSliderView", Centre, {0.0f, 300.0f}, {860.0f, 440.0f});
    UiFactory::Image(*sliderView, Palette::Card, 56.0f);
    Label(world, *sliderView, "Title", "CONTINUE?", {0.0f, 130.0f}, {800.0f, 100.0f}, 68.0f, Palette::Ink);
    UiText* count =
        Label(world, *sliderView, "ReviveCount", "5", {0.0f, 0.0f}, {400.0f, 160.0f}, 140.0f, Palette::Lilac);
    RectTransform* track =
        UiFactory::Rect(world, sliderView->GetGameObject(), "ReviveSlider", Centre, {0.0f, -140.0f}, {720.0f, 56.0f});
    UiFactory::Image(*track, Palette::TrackLilac, 28.0f);
    // The fill covers the whole track and is cut off by its fill method instead of being resized,
    // so the rounded shape keeps its size while the coloured part shrinks towards the left.
    RectTransform* fillRect = UiFactory::Stretch(world, track->GetGameObject(), "Fill");
    UiImage* fill = UiFactory::Image(*fillRect, Palette::Lilac, 28.0f);
    fill->fillMethod = UiImage::FillMethod::Horizontal;
    fill->fillOrigin = UiImage::FillOrigin::Left;

    RectTransform* reviveButton =
        UiFactory::Rect(world, root, "ReviveButton", Centre, {0.0f, -170.0f}, {620.0f, 190.0f});
    // A corner radius of half the height gives fully round ends: 95 for a height of 190. The close
    // button uses 75 on a 150 square, which makes it a circle.
    Tap(*reviveButton, Palette::Mint, 95.0f, [revive] { revive->ReviveBtn(); });
    Icon(world, *reviveButton, "video", {-190.0f, 0.0f}, 110.0f);
    Label(world, *reviveButton, "Label", "REVIVE", {50.0f, 0.0f}, {380.0f, 120.0f}, 84.0f);

    RectTransform* closeButton = UiFactory::Rect(world, root, "CloseButton", Centre, {0.0f, -480.0f}, {150.0f, 150.0f});
    Tap(*closeButton, Palette::Coral, 75.0f, [revive] { revive->CloseReviveViewBtn(); });
    Icon(world, *closeButton, "close", {0.0f, 0.0f}, 76.0f);

    // Everything grows in when the offer is shown.
    for (RectTransform* rect : {sliderView, reviveButton, closeButton})
    {
        // Scale passes down to children, so the labels, icons and slider need no zero of their
        // own.
        rect->GetTransform().SetLocalScale(Vector3::Zero());
    }
    // The card, the revive button and the close button are all passed as the same type, so keep
    // this order; a swap would still compile.
    revive->SetElements(sliderView, fill, count, reviveButton, closeButton);
    return revive;
}

// Makes the button without a listener; the caller attaches one through the Button component on the
// returned object.
RectTransform* RoundButton(World& world, GameObject& root, const char* name, const char* sprite, float x, Color color)
{
    // Pinned to the bottom edge by its own lower edge, and parked below the screen until the
    // screen slides it in above the banner's band.
    RectTransform* rect =
        UiFactory::Rect(world, root, name, Bottom, {x, EndGameViewController::BottomButtonHiddenY}, {180.0f, 180.0f});
    // With the pivot on the lower edge, y is the height of that edge. The button is 180 high, so a
    // y of -180 or less hides it completely.
    rect->pivot = Vector2(0.5f, 0.0f);
    UiFactory::Button(*rect, color, 90.0f);
    Icon(world, *rect, sprite, {0.0f, 0.0f}, 96.0f);
    return rect;
}

// Collects pointers to the parts in e, section by section, and hands them over in a single call at
// the end. A part that is to be animated or updated needs its field filled in here as well as its
// object built.
EndGameViewController* BuildEndGame(World& world, GameObject& ingameScreen)
{
    EndGameViewController* endGame = SubScreen<EndGameViewController>(world, ingameScreen, "EndGameView");
    GameObject& root = endGame->GetGameObject();
    EndGameViewController::Elements e;

    // Top bar: the coin total in a pill on the right; it drops in from above the screen.
    RectTransform* topBar = UiFactory::Rect(world, root, "TopBar", Top, {0.0f, 200.0f}, {1080.0f, 180.0f});
    // With the pivot on the top edge, the bar at y 200 reaches from 200 down to 20 above the top
    // of the screen, so it is fully out of view at first.
    topBar->pivot = Vector2(0.5f, 1.0f);
    // The pill's right edge is at 290 + 210 = 500, which leaves 40 to the end of the 1080 wide
    // bar.
    RectTransform* coinPill =
        UiFactory::Rect(world, topBar->GetGameObject(), "Coins", Centre, {290.0f, -10.0f}, {420.0f, 120.0f});
    UiFactory::Image(*coinPill, Palette::Card, 60.0f);
    Icon(world, *coinPill, "coin", {-140.0f, 0.0f}, 88.0f, Palette::Gold);
    UiText* total = Label(world, *coinPill, "TotalCoins", "0", {50.0f, 0.0f}, {280.0f, 100.0f}, 64.0f, Palette::Ink);
    // The icon ends at -140 + 44 = -96 and the text box starts at 50 - 140 = -90. Left alignment
    // keeps the number next to the icon however many digits it has.
    total->alignment = UiText::Alignment::Left;
    e.topBarTrans = topBar;
    e.totalCoinsTxt = total;

    // The result on a dark card, so its green or red reads clearly; the words grow in.
    RectTransform* resultCard = UiFactory::Rect(world, root, "ResultCard", Centre, {0.0f, 540.0f}, {980.0f, 210.0f});
    UiFactory::Image(*resultCard, Palette::ResultCard, 60.0f);
    UiText* result = Label(world, *resultCard, "LevelResult", "LEVEL COMPLETED !", {0.0f, 0.0f}, {940.0f, 170.0f},
                           80.0f, Color(0.0f, 1.0f, 0.0f, 1.0f));
    // Only the words start at zero scale. The card keeps its full size and is passed on
    // separately, so it can be placed without touching the words.
    result->Rect()->GetTransform().SetLocalScale(Vector3::Zero());
    e.levelResultTxt = result;
    e.levelResultCardTrans = resultCard;

    RectTransform* nextLevel = UiFactory::Rect(world, root, "NextLevel", Centre, {0.0f, 360.0f}, {640.0f, 110.0f});
    UiFactory::Image(*nextLevel, Palette::Card, 55.0f);
    e.nextLevelTxt =
        Label(world, *nextLevel, "Label", "NEXT LEVEL: 1", {0.0f, 0.0f}, {600.0f, 100.0f}, 60.0f, Palette::Ink);
    e.nextLevelCardTrans = nextLevel;

    // Middle bar: the coins of this run and what to do with them; it fades in. The screen stacks
    // the result, the next level, this bar and the play button in the middle of the free space.
    RectTransform* midBar = UiFactory::Rect(world, root, "MidBar", Centre, {0.0f, 20.0f}, {900.0f, 400.0f});
    UiFactory::Image(*midBar, Palette::Card, 56.0f);
    CanvasGroup* midGroup = midBar->GetGameObject().AddComponent<CanvasGroup>();
    // The group's alpha covers the bar and its children together, so one value fades the caption,
    // the count and both buttons.
    midGroup->alpha = 0.0f;
    Label(world, *midBar, "Caption", "COINS COLLECTED", {0.0f, 140.0f}, {820.0f, 70.0f}, 52.0f, Palette::Ink);
    // The screen places the icon and the count side by side for the number shown; the count's
    // box holds the ten digits of the largest count.
    UiImage* coinIcon = Icon(world, *midBar, "coin", {-110.0f, 40.0f}, 96.0f, Palette::Gold);
    UiText* collected =
        Label(world, *midBar, "CollectedCoins", "0", {60.0f, 40.0f}, {700.0f, 120.0f}, 96.0f, Palette::Ink);
    collected->alignment = UiText::Alignment::Left;
    // The two choices mirror each other around the middle, using the controller's own constant so
    // that layout and controller agree. Each is 360 wide, so they stay apart only while that
    // constant is above 180.
    RectTransform* claim = UiFactory::Rect(world, midBar->GetGameObject(), "ClaimButton", Centre,
                                           {-EndGameViewController::CoinChoiceX, -110.0f}, {360.0f, 130.0f});
    Tap(*claim, Palette::Mint, 65.0f, [endGame] { endGame->ClaimBtn(); });
    Label(world, *claim, "Label", "CLAIM", {0.0f, 0.0f}, {320.0f, 100.0f}, 64.0f);
    RectTransform* doubler = UiFactory::Rect(world, midBar->GetGameObject(), "DoubleButton", Centre,
                                             {EndGameViewController::CoinChoiceX, -110.0f}, {360.0f, 130.0f});
    Tap(*doubler, Palette::Peach, 65.0f, [endGame] { endGame->DoubleCoinsBtn(); });
    Icon(world, *doubler, "video", {-80.0f, 0.0f}, 84.0f);
    Label(world, *doubler, "Label", "x2", {50.0f, 0.0f}, {160.0f, 100.0f}, 72.0f);
    e.midBarCanvasGroup = midGroup;
    e.collectedCoinsTxt = collected;
    // Passed as an object, so the controller can switch the button off together with its icon and
    // label. The claim button is passed as a transform, which lets it be moved.
    e.doubleCoinsBtn = &doubler->GetGameObject();
    e.coinIconTrans = coinIcon->Rect();
    e.claimBtnTrans = claim;

    // Bottom: the big play button, then the three round ones sliding up one after another.
    RectTransform* play = UiFactory::Rect(world, root, "PlayButton", Centre, {0.0f, -380.0f}, {660.0f, 180.0f});
    Tap(*play, Palette::Lilac, 90.0f, [endGame] { endGame->PlayBtn(); });
    UiText* playText = Label(world, *play, "Label", "CONTINUE", {0.0f, 0.0f}, {600.0f, 130.0f}, 84.0f);
    play->GetTransform().SetLocalScale(Vector3::Zero());
    e.playBtnTrans = play;
    // The caption is handed over as well as the button, so the controller can change its wording.
    e.playTxt = playText;

    // The centres are 270 apart and the buttons 180 wide, which leaves gaps of 90 and a row
    // reaching from -360 to 360.
    RectTransform* share = RoundButton(world, root, "ShareButton", "share", -270.0f, Palette::Sky);
    // Relies on RoundButton having put a Button on the object; without it the lookup would find
    // nothing to attach the handler to.
    share->GetGameObject().GetComponent<Button>()->AddListener([endGame] { endGame->ShareBtn(); });
    RectTransform* character = RoundButton(world, root, "CharacterButton", "character", 0.0f, Palette::Peach);
    character->GetGameObject().GetComponent<Button>()->AddListener([endGame] { endGame->CharacterBtn(); });
    RectTransform* home = RoundButton(world, root, "HomeButton", "home", 270.0f, Palette::Mint);
    home->GetGameObject().GetComponent<Button>()->AddListener([endGame] { endGame->HomeBtn(); });
    e.shareBtnTrans = share;
    e.characterBtnTrans = character;
    e.homeBtnTrans = home;

    // Comes last because e is a local that has to be complete before it is handed over.
    endGame->SetElements(e);
    return endGame;
}
} // namespace

// Both panels come back switched off and belong to the screen's object tree; the returned pointers
// only refer to them, so the caller must not delete them.
IngameViewsBuilder::SubScreens IngameViewsBuilder::Build(World& world, GameObject& ingameScreen, const GameContent&)
{
    SubScreens screens;
    screens.revive = BuildRevive(world, ingameScreen);
    screens.endGame = BuildEndGame(world, ingameScreen);
    return screens;
}

} // namespace Lumora
