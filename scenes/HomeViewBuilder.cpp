/*
 * Builds the title screen as a tree of UI objects under a canvas, together with the daily reward
 * panel that opens over it. Small helpers make the recurring pieces (icon, round button, column
 * holder, label, day tile), and the two larger builders place them and collect pointers to the
 * parts that change later. Those pointers go to the screen's and the panel's controllers through
 * SetElements, while button presses reach the same controllers through lambdas. Children are
 * created in drawing order, later ones on top, so moving a block changes what covers what. Both
 * trees are left inactive.
 */
#include "scenes/HomeViewBuilder.h"

#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/GridLayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "scenes/DesignerData.h"
#include "scenes/GameContent.h"
#include "scenes/Palette.h"
#include "scenes/UiFactory.h"
#include "screens/DailyRewardItemController.h"
#include "screens/DailyRewardViewController.h"
#include "screens/HomeViewController.h"

#include <functional>
#include <vector>

using namespace Engine;

namespace Lumora
{

namespace
{
// How far the ring stands out on each side of a tile, in the same units as the tile's size.
constexpr float TodayRing = 10.0f;

// Anchors are fractions of the parent with y growing upward, so offsets from Top are negative to
// go down and offsets from Bottom positive to go up.
const Vector2 Top(0.5f, 1.0f);
const Vector2 Bottom(0.5f, 0.0f);
const Vector2 Centre(0.5f, 0.5f);

// A picture drawn by name, centred in its parent.
UiImage* Icon(World& world, GameObject& parent, const char* sprite, float size, Vector2 position = {},
              Color color = Color::White())
{
    // The sprite's name doubles as the object's name.
    RectTransform* rect = UiFactory::Rect(world, parent, sprite, Centre, position, Vector2(size, size));
    UiImage* image = UiFactory::Image(*rect, color);
    image->sprite = sprite;
    // The picture takes no taps itself, so a press on it counts for the button it lies on.
    image->raycastTarget = false;
    return image;
}

// A round button with a picture on it.
Button* RoundButton(World& world, GameObject& parent, const char* name, Vector2 anchor, Vector2 position, float size,
                    Color color, const char* sprite, std::function<void()> onClick)
{
    // The corner radius is half the side, which turns the square into a circle. The picture scales
    // with it: a 100 unit button gets a 52 unit picture.
    RectTransform* rect = UiFactory::Rect(world, parent, name, anchor, position, Vector2(size, size));
    Button* button = UiFactory::Button(*rect, color, size * 0.5f);
    Icon(world, rect->GetGameObject(), sprite, size * 0.52f);
    button->AddListener(std::move(onClick));
    return button;
}

// A rectangle that holds one button of a settings column. The left column is pinned to the left
// edge and the right one to the right edge, so sliding a holder out by its own width hides it.
RectTransform* ColumnHolder(World& world, GameObject& parent, const char* name, bool left, float y)
{
    // The anchor is a bottom corner of the parent, so y is a height above the lower edge, and x
    // starts at the column's hidden position.
    RectTransform* rect = UiFactory::Rect(
        world, parent, name, Vector2(left ? 0.0f : 1.0f, 0.0f),
        Vector2(left ? HomeViewController::LeftColumnHiddenX : HomeViewController::RightColumnHiddenX, y),
        Vector2(150.0f, 150.0f));
    // With the pivot on the same edge as the anchor, x is the distance between the two edges. An x
    // of -150 on the left, or 150 on the right, puts the 150 wide holder just outside.
    rect->pivot = Vector2(left ? 0.0f : 1.0f, 0.5f);
    return rect;
}

// Leaves 15 units free on each side of a 150 unit holder. Holders are stacked 150 apart, so
// neighbouring buttons are 30 apart.
constexpr float ColumnButtonSize = 120.0f;

// The button stays at the centre of its holder; sliding in and out is done by moving the holder.
Button* ColumnButton(World& world, RectTransform& holder, const char* name, Color color, const char* sprite,
                     std::function<void()> onClick)
{
    return RoundButton(world, holder.GetGameObject(), name, Centre, Vector2(0.0f, 0.0f), ColumnButtonSize, color,
                       sprite, std::move(onClick));
}

// Returns the rectangle for callers that move or scale the label. Callers that need to change the
// text later pass `out`; fixed captions leave it null.
RectTransform* Label(World& world, GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size,
                     const std::string& text, float fontSize, Color color, bool bold, UiText** out = nullptr)
{
    RectTransform* rect = UiFactory::Rect(world, parent, name, anchor, position, size);
    UiText* label = UiFactory::Text(*rect, text, fontSize, color, bold);
    if (out != nullptr)
    {
        *out = label;
    }
    return rect;
}

// Makes one day's tile from a zero-based index, so index 0 is named "Day1". The layers go from
// back to front: ring, face, day, coin and amount, then the claimed cover. The day and amount
// texts start empty and are handed to the tile's controller with the two switchable layers.
DailyRewardItemController* BuildTile(World& world, GameObject& grid, int index)
{
    // The position stays at zero because the grid places its tiles; the size matches the grid's
    // cell size.
    RectTransform* rect = UiFactory::Rect(world, grid, "Day" + std::to_string(index + 1), Vector2(0.0f, 1.0f),
                                          Vector2(0.0f, 0.0f), Vector2(260.0f, 260.0f));
    GameObject& tile = rect->GetGameObject();
    // The day the claim button stands for has a coral ring, the colour of the button: a rim of
    // the ring shows round the tile's face, which is drawn over it.
    RectTransform* todayRect = UiFactory::Stretch(world, tile, "Today");
    // On a stretched rectangle the size delta is added to the parent's size: 260 + 20 gives 280,
    // which is 10 beyond the tile on each side. The grid's 30 unit spacing keeps the ring off the
    // neighbouring tiles.
    todayRect->SetSizeDelta(Vector2(2.0f * TodayRing, 2.0f * TodayRing));
    // The face's radius plus the ring's width, 42, keeps the rim equally wide round the corners.
    UiFactory::Image(*todayRect, Palette::HomeCoral, 32.0f + TodayRing);
    todayRect->GetGameObject().SetActive(false);
    UiFactory::Image(*UiFactory::Stretch(world, tile, "Face"), Palette::Tile, 32.0f);

    UiText* day = nullptr;
    Label(world, tile, "DayText", Top, Vector2(0.0f, -48.0f), Vector2(240.0f, 60.0f), "", 44.0f, Palette::HomeInk, true,
          &day);
    Icon(world, tile, "coin", 76.0f, Vector2(0.0f, 4.0f));
    UiText* coins = nullptr;
    Label(world, tile, "CoinText", Bottom, Vector2(0.0f, 48.0f), Vector2(240.0f, 60.0f), "", 46.0f, Palette::HomeInk,
          true, &coins);

    // A claimed day turns mint and keeps its name, in a deep green that reads on the mint, so
    // the row of claimed days reads at a glance.
    RectTransform* claimedRect = UiFactory::Stretch(world, tile, "Claimed");
    // Same radius as the face, so the cover follows its outline exactly.
    UiFactory::Image(*claimedRect, Palette::ClaimedTint, 32.0f);
    // Repeats the place and size of the tile's own day text, because the cover is drawn over that
    // one.
    Label(world, claimedRect->GetGameObject(), "DayText", Top, Vector2(0.0f, -48.0f), Vector2(240.0f, 60.0f),
          "DAY " + std::to_string(index + 1), 44.0f, Palette::ClaimedInk, true);
    Label(world, claimedRect->GetGameObject(), "ClaimedText", Centre, Vector2(0.0f, -20.0f), Vector2(240.0f, 60.0f),
          "CLAIMED", 40.0f, Palette::ClaimedInk, true);
    claimedRect->GetGameObject().SetActive(false);

    // Added last, since the texts and layers it is given must exist first.
    DailyRewardItemController* control = tile.AddComponent<DailyRewardItemController>();
    control->SetElements(day, coins, &claimedRect->GetGameObject(), &todayRect->GetGameObject());
    return control;
}

// Builds the panel under the home screen's root. The controller is added before any button because
// the button callbacks capture its pointer.
DailyRewardViewController* BuildDailyReward(World& world, GameObject& home, const GameContent& content)
{
    RectTransform* root = UiFactory::Stretch(world, home, "DailyRewardView");
    DailyRewardViewController* view = root->GetGameObject().AddComponent<DailyRewardViewController>();
    DailyRewardViewController::Elements ui;

    // The backdrop takes every tap, so nothing of the home screen can be pressed behind the panel.
    RectTransform* black = UiFactory::Stretch(world, root->GetGameObject(), "BlackPanel");
    UiFactory::Image(*black, Palette::Backdrop);
    // The backdrop is switched apart from the panel: it starts inactive, while the panel starts
    // active but off to the side at PanelHiddenX.
    black->GetGameObject().SetActive(false);
    ui.blackPanel = &black->GetGameObject();

    RectTransform* panel =
        UiFactory::Rect(world, root->GetGameObject(), "Panel", Centre,
                        Vector2(DailyRewardViewController::PanelHiddenX, 60.0f), Vector2(960.0f, 1380.0f));
    UiFactory::Image(*panel, Palette::Cream, 56.0f);
    ui.dailyRewardPanelTrans = panel;
    GameObject& card = panel->GetGameObject();

    Label(world, card, "Title", Top, Vector2(0.0f, -100.0f), Vector2(700.0f, 100.0f), "DAILY REWARD", 68.0f,
          Palette::HomeInk, true);
    RoundButton(world, card, "CloseButton", Vector2(1.0f, 1.0f), Vector2(-80.0f, -80.0f), 100.0f, Palette::Rose,
                "close", [view] { view->CloseBtn(); });

    RectTransform* gridRect =
        UiFactory::Rect(world, card, "Days", Top, Vector2(0.0f, -180.0f), Vector2(840.0f, 840.0f));
    // Pinned by its top edge, the grid covers 180 to 1020 below the card's top, just above the
    // next reward's line.
    gridRect->pivot = Vector2(0.5f, 1.0f);
    GridLayoutGroup* grid = gridRect->GetGameObject().AddComponent<GridLayoutGroup>();
    // Three columns fill the width exactly: 3 * 260 + 2 * 30 = 840. The height likewise holds
    // three rows, so nine days fit; a tenth would start a fourth row below the grid's edge, over
    // the next reward's line. Change the cell, spacing and grid sizes together.
    grid->cellSize = Vector2(260.0f, 260.0f);
    grid->spacing = Vector2(30.0f, 30.0f);
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    const std::vector<DailyRewardItem>& days = content.Data().dailyRewards;
    for (std::size_t i = 0; i < days.size(); ++i)
    {
        // The controls are stored in the order of the designer's list, so position i in both means
        // the same day. Just the number of days is used here, not their amounts.
        ui.dailyRewardItemControls.push_back(BuildTile(world, gridRect->GetGameObject(), static_cast<int>(i)));
    }
    // Requested once the tiles exist, as they were all created at position zero.
    grid->SetLayoutDirty();

    RectTransform* next =
        UiFactory::Rect(world, card, "NextReward", Top, Vector2(0.0f, -1090.0f), Vector2(600.0f, 80.0f));
    Icon(world, next->GetGameObject(), "coin", 72.0f, Vector2(-70.0f, 0.0f));
    Label(world, next->GetGameObject(), "Coins", Centre, Vector2(110.0f, 0.0f), Vector2(260.0f, 80.0f), "0", 64.0f,
          Palette::HomeInk, true, &ui.nextRewardCoinTxt);
    // The text box begins 14 units right of the coin picture, so with left alignment the number
    // stays beside the coin however many digits it has.
    ui.nextRewardCoinTxt->alignment = UiText::Alignment::Left;

    RectTransform* claimRect =
        UiFactory::Rect(world, card, "ClaimButton", Top, Vector2(0.0f, -1220.0f), Vector2(440.0f, 130.0f));
    ui.claimBtn = UiFactory::Button(*claimRect, Palette::HomeCoral, 65.0f);
    ui.claimBtn->AddListener([view] { view->ClaimBtn(); });
    Label(world, claimRect->GetGameObject(), "Text", Centre, Vector2(0.0f, 0.0f), Vector2(420.0f, 110.0f), "CLAIM",
          60.0f, Color::White(), true, &ui.claimTxt);
    // Free coins hang below the card, so the card has no gap when no video is ready.

    RectTransform* freeRect =
        UiFactory::Rect(world, card, "FreeCoinsButton", Top, Vector2(0.0f, -1480.0f), Vector2(500.0f, 110.0f));
    Button* free = UiFactory::Button(*freeRect, Palette::HomeSky, 55.0f);
    free->AddListener([view] { view->FreeCoinsBtn(); });
    Icon(world, freeRect->GetGameObject(), "play", 56.0f, Vector2(-170.0f, 0.0f));
    Label(world, freeRect->GetGameObject(), "Text", Centre, Vector2(36.0f, 0.0f), Vector2(380.0f, 100.0f), "FREE COINS",
          50.0f, Color::White(), true);
    // The whole object is handed over rather than the Button, so that its face, picture and
    // caption can be shown or hidden together.
    ui.freeCoinsBtn = &freeRect->GetGameObject();

    // `ui` is moved from here and must not be read afterwards; fill in new elements above this
    // line.
    view->SetElements(std::move(ui));
    root->GetGameObject().SetActive(false);
    return view;
}
} // namespace

// Creates the screen's controller first, as the callbacks need its pointer, then the parts from
// back to front, and returns the controller with its root inactive.
ViewController* HomeViewBuilder::Build(World& world, GameObject& canvas, const GameContent& content)
{
    RectTransform* screen = UiFactory::Stretch(world, canvas, "HomeView");
    GameObject& root = screen->GetGameObject();
    HomeViewController* home = root.AddComponent<HomeViewController>();
    HomeViewController::Elements ui;
    // Everything starts where the screen's disabled hook leaves it: OnShow brings it in.

    // The game's name.
    RectTransform* name = Label(world, root, "GameName", Top, Vector2(0.0f, -290.0f), Vector2(1000.0f, 240.0f),
                                "LUMORA", 190.0f, Palette::HomeInk, true);
    // Hidden by scale, not by SetActive: the object is active and in place but has no size until
    // it is scaled up.
    name->GetTransform().SetLocalScale(Vector3::Zero());
    ui.gameNameTrans = name;

    // The play button, with the level it starts underneath; the title ball bounces above it.
    RectTransform* play =
        UiFactory::Rect(world, root, "PlayButton", Bottom, Vector2(0.0f, 680.0f), Vector2(280.0f, 280.0f));
    Button* playButton = UiFactory::Button(*play, Palette::HomeCoral, 140.0f);
    // The callbacks hold a plain pointer to the controller, which sits on the root above all these
    // buttons, so it has to live as long as they do.
    playButton->AddListener([home] { home->PlayBtn(); });
    Icon(world, play->GetGameObject(), "play", 150.0f, Vector2(12.0f, 0.0f));
    // A child of the button, so it scales in with it. Its centre is 200 below the button's centre,
    // and with a radius of 140 and a text box 80 high that leaves a gap of 20.
    Label(world, play->GetGameObject(), "Level", Centre, Vector2(0.0f, -200.0f), Vector2(600.0f, 80.0f), "LEVEL: 1",
          62.0f, Palette::HomeInk, true, &ui.currentLevelTxt);
    play->GetTransform().SetLocalScale(Vector3::Zero());
    ui.playButtonTrans = play;

    // The bottom row, standing on its lower edge above the banner's band.
    const float hiddenY = HomeViewController::BottomButtonHiddenY;
    // Makes one button of the row at its hidden height and returns its rectangle, which is what
    // the controller needs to move it. It captures locals by reference, so it must not be kept
    // beyond this function.
    auto bottomButton =
        [&](const char* buttonName, float x, Color color, const char* sprite, std::function<void()> onClick)
    {
        RectTransform* rect =
            RoundButton(world, root, buttonName, Bottom, Vector2(x, hiddenY), 170.0f, color, sprite, std::move(onClick))
                ->GetGameObject()
                .GetComponent<RectTransform>();
        // With the pivot on the lower edge, y is the height of the button's bottom, whatever its
        // size.
        rect->pivot = Vector2(0.5f, 0.0f);
        return rect;
    };
    ui.rewardBtnTrans = bottomButton("RewardButton", -300.0f, Palette::Rose, "gift", [home] { home->RewardBtn(); });
    ui.characterBtnTrans =
        bottomButton("CharacterButton", 0.0f, Palette::HomeMint, "character", [home] { home->CharacterBtn(); });
    ui.settingBtnTrans =
        bottomButton("SettingButton", 300.0f, Palette::Lavender, "gear", [home] { home->SettingBtn(); });

    // The settings columns, rising from the bottom row: rate, sound, music on the left; share,
    // Facebook, Twitter on the right.
    RectTransform* rate = ColumnHolder(world, root, "RateApp", true, 540.0f);
    ColumnButton(world, *rate, "RateButton", Palette::Butter, "star", [home] { home->RateAppBtn(); });
    ui.rateAppBtnTrans = rate;

    RectTransform* sound = ColumnHolder(world, root, "SoundButtons", true, 690.0f);
    // The on and off buttons share one holder and one spot, and both call the same toggle. One of
    // the two is to be active at a time, and the holder slides whichever that is.
    ui.soundOnBtn = &ColumnButton(world, *sound, "SoundOn", Palette::HomeSky, "sound", [home] { home->ToggleSound(); })
                         ->GetGameObject();
    ui.soundOffBtn =
        &ColumnButton(world, *sound, "SoundOff", Palette::HomeSky, "sound_off", [home] { home->ToggleSound(); })
             ->GetGameObject();
    // Starts in the "on" state; left active, this button would cover the other, being created
    // after it.
    ui.soundOffBtn->SetActive(false);
    ui.soundButtonsTrans = sound;

    RectTransform* music = ColumnHolder(world, root, "MusicButtons", true, 840.0f);
    // Works like the sound pair: two buttons in one place with one toggle, starting as on.
    ui.musicOnBtn =
        &ColumnButton(world, *music, "MusicOn", Palette::HomePeach, "music", [home] { home->ToggleMusic(); })
             ->GetGameObject();
    ui.musicOffBtn =
        &ColumnButton(world, *music, "MusicOff", Palette::HomePeach, "music_off", [home] { home->ToggleMusic(); })
             ->GetGameObject();
    ui.musicOffBtn->SetActive(false);
    ui.musicButtonsTrans = music;

    RectTransform* share = ColumnHolder(world, root, "NativeShare", false, 540.0f);
    ColumnButton(world, *share, "ShareButton", Palette::HomeMint, "share", [home] { home->NativeShareBtn(); });
    ui.nativeShareBtnTrans = share;

    // The right column uses the same heights as the left, 540, 690 and 840, so the buttons line up
    // in rows.
    RectTransform* facebook = ColumnHolder(world, root, "FacebookShare", false, 690.0f);
    ColumnButton(world, *facebook, "FacebookButton", Palette::SoftBlue, "facebook",
                 [home] { home->FacebookShareBtn(); });
    ui.facebookShareBtnTrans = facebook;

    RectTransform* twitter = ColumnHolder(world, root, "TwitterShare", false, 840.0f);
    ColumnButton(world, *twitter, "TwitterButton", Palette::HomeSky, "twitter", [home] { home->TwitterShareBtn(); });
    ui.twitterShareBtnTrans = twitter;

    // The panel and its backdrop are drawn over everything but the top bar, which stays in view
    // so the claimed coins are seen rolling in.
    ui.dailyRewardViewControl = BuildDailyReward(world, root, content);

    // Top bar: the coin total in a pill at the left.
    RectTransform* topBar = UiFactory::Rect(world, root, "TopBar", Top,
                                            Vector2(0.0f, HomeViewController::TopBarHiddenY), Vector2(1080.0f, 100.0f));
    // Pinned by its upper edge, so y = 0 sits flush with the top of the screen and y = 100, the
    // bar's height, puts it wholly above.
    topBar->pivot = Vector2(0.5f, 1.0f);
    ui.topBarTrans = topBar;
    RectTransform* coinPill = UiFactory::Rect(world, topBar->GetGameObject(), "Coins", Vector2(0.0f, 0.5f),
                                              Vector2(40.0f, -4.0f), Vector2(320.0f, 80.0f));
    coinPill->pivot = Vector2(0.0f, 0.5f);
    UiFactory::Image(*coinPill, Palette::Pill, 40.0f);
    // Measured from the pill's left end, the coin spans 15 to 75 and the text box 85 to 305 of the
    // 320 units, so neither touches the rounded ends' edge or the other.
    Icon(world, coinPill->GetGameObject(), "coin", 60.0f, Vector2(-115.0f, 0.0f));
    Label(world, coinPill->GetGameObject(), "Total", Centre, Vector2(35.0f, 0.0f), Vector2(220.0f, 80.0f), "0", 52.0f,
          Palette::HomeInk, true, &ui.totalCoinsTxt);
    ui.totalCoinsTxt->alignment = UiText::Alignment::Left;

    // Comes before the root is switched off, so the controller already has its elements if that
    // runs its disabled hook.
    home->SetElements(ui);
    root.SetActive(false);
    return home;
}

} // namespace Lumora
