/*
 * Builds the character screen's object tree in code and wires its controls to the controllers.
 * Build creates the view controller first, because the button listeners capture it, then adds the
 * top bar, the scrolling list and the two action buttons, collecting what the controller needs in
 * one Elements value. That value is handed over once everything exists, and the screen is left
 * inactive. List items are not created here: the controller receives a prefab that describes one.
 */
#include "scenes/CharacterViewBuilder.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/GridLayoutGroup.h"
#include "engine/Prefab.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "scenes/Palette.h"
#include "scenes/UiFactory.h"
#include "screens/CharacterItemController.h"
#include "screens/CharacterViewController.h"
#include "screens/ScrollviewSnap.h"

using namespace Engine;

namespace Lumora
{

namespace
{
// Anchors as fractions of the parent, with y growing upwards; positions given with them are
// offsets from that point.
const Vector2 Centre(0.5f, 0.5f);
const Vector2 Top(0.5f, 1.0f);
const Vector2 Bottom(0.5f, 0.0f);

// ListY and ActionY are both measured from the bottom of the screen. With centred rects the list
// spans 410 to 710 and a 170 high button at 300 spans 215 to 385, which leaves 25 units between
// them; change one and check the other.
constexpr float ListHeight = 300.0f;
constexpr float ListY = 560.0f;
constexpr float ActionY = 300.0f;

// A square picture placed relative to the middle of its parent. The sprite name also names the
// object.
UiImage* Icon(World& world, GameObject& parent, const char* sprite, Vector2 position, float size,
              Color color = Color::White())
{
    RectTransform* rect = UiFactory::Rect(world, parent, sprite, Centre, position, {size, size});
    UiImage* image = UiFactory::Image(*rect, color);
    image->sprite = sprite;
    image->raycastTarget = false; // the button under it takes the tap
    return image;
}

UiText* Label(World& world, GameObject& parent, const char* name, const std::string& text, Vector2 position,
              Vector2 size, float fontSize, Color color = Color::White())
{
    RectTransform* rect = UiFactory::Rect(world, parent, name, Centre, position, size);
    return UiFactory::Text(*rect, text, fontSize, color, true);
}

// One list item: a round frame (white when selected, green otherwise) around the character's
// picture, and the dark cover with a lock that moves in front of them while it is locked.
Prefab ItemTemplate()
{
    // The lambda captures nothing and takes the world from the root it is given, so the prefab
    // depends on no local of this function. The parts are created from back to front: frame,
    // backdrop, picture, cover.
    return Prefab("CharacterItem",
                  [](GameObject& root)
                  {
                      World& world = root.GetWorld();
                      RectTransform* rect = root.AddComponent<RectTransform>();
                      rect->SetSizeDelta({CharacterViewBuilder::ItemSize, CharacterViewBuilder::ItemSize});
                      // Half the side as corner radius makes a full circle: 120 for the 240 wide
                      // frame. The backdrop is 28 narrower, so its radius is 14 less (212 wide,
                      // 106), which leaves a 14 unit ring of the frame visible around it.
                      const float half = CharacterViewBuilder::ItemSize * 0.5f;

                      RectTransform* frameRect = UiFactory::Stretch(world, root, "Frame");
                      UiImage* frame = UiFactory::Image(*frameRect, Color::White(), half);
                      RectTransform* backdropRect = UiFactory::Rect(
                          world, root, "Backdrop", Centre, {0.0f, 0.0f},
                          {CharacterViewBuilder::ItemSize - 28.0f, CharacterViewBuilder::ItemSize - 28.0f});
                      UiImage* backdrop = UiFactory::Image(*backdropRect, Palette::ItemLilac, half - 14.0f);
                      // The backdrop and the picture let taps through to the frame, the button's
                      // target graphic.
                      backdrop->raycastTarget = false;
                      RectTransform* pictureRect = UiFactory::Rect(
                          world, root, "Picture", Centre, {0.0f, 0.0f},
                          {CharacterViewBuilder::ItemSize - 70.0f, CharacterViewBuilder::ItemSize - 70.0f});
                      UiImage* picture = UiFactory::Image(*pictureRect, Color::White());
                      picture->sprite = "ball";
                      picture->raycastTarget = false;
                      RectTransform* cover = UiFactory::Stretch(world, root, "BlackPanel");
                      UiFactory::Image(*cover, Palette::Cover, half);
                      Icon(world, cover->GetGameObject(), "lock", {0.0f, 0.0f}, 96.0f);

                      Button* button = root.AddComponent<Button>();
                      button->SetTargetGraphic(frame);
                      CharacterItemController* item = root.AddComponent<CharacterItemController>();
                      item->SetElements(frame, picture, cover);
                      // The raw pointer is fine to capture because the button and the item
                      // controller sit on the same object.
                      button->AddListener([item] { item->OnClick(); });
                  });
}
} // namespace

CharacterViewController* CharacterViewBuilder::Build(World& world, GameObject& canvas, const GameContent&)
{
    RectTransform* screenRect = UiFactory::Stretch(world, canvas, "CharacterView");
    GameObject& root = screenRect->GetGameObject();
    CharacterViewController* view = root.AddComponent<CharacterViewController>();
    CharacterViewController::Elements e;

    // Top bar, parked above the screen until the screen slides it down.
    RectTransform* topBar =
        UiFactory::Rect(world, root, "TopBar", Top, {0.0f, CharacterViewController::TopBarHiddenY}, {1080.0f, 150.0f});
    // Pivoting on the upper edge makes the bar's y the place of that edge: at 0 the bar is flush
    // with the top of the screen, and at 150 or more it is wholly above it.
    topBar->pivot = Vector2(0.5f, 1.0f);
    GameObject& bar = topBar->GetGameObject();
    RectTransform* back = UiFactory::Rect(world, bar, "BackButton", {0.0f, 0.5f}, {110.0f, -10.0f}, {120.0f, 120.0f});
    UiFactory::Button(*back, Palette::Lilac, 60.0f)->AddListener([view] { view->BackBtn(); });
    Icon(world, back->GetGameObject(), "back", {0.0f, 0.0f}, 72.0f);
    // Shifted left of the middle because the coin pill is wider than the back button. With centred
    // rects in the 1080 wide bar, the title spans -305 to 115, between the button ending at -370
    // and the pill starting at 170.
    Label(world, bar, "Title", "CHARACTERS", {-95.0f, -10.0f}, {420.0f, 100.0f}, 52.0f, Palette::Ink);
    RectTransform* coinPill = UiFactory::Rect(world, bar, "Coins", {1.0f, 0.5f}, {-200.0f, -10.0f}, {340.0f, 110.0f});
    UiFactory::Image(*coinPill, Palette::Card, 55.0f);
    Icon(world, coinPill->GetGameObject(), "coin", {-110.0f, 0.0f}, 80.0f, Palette::Gold);
    e.totalCoinsTxt =
        Label(world, coinPill->GetGameObject(), "TotalCoins", "0", {45.0f, 0.0f}, {220.0f, 90.0f}, 58.0f, Palette::Ink);
    // Left alignment keeps the first digit beside the coin however long the balance gets.
    e.totalCoinsTxt->alignment = UiText::Alignment::Left;
    e.topBarTrans = topBar;

    // The list: a pale strip the player drags sideways; padding at both ends lets the first and
    // the last item rest in the middle.
    RectTransform* listRect =
        UiFactory::Rect(world, root, "CharacterList", Bottom, {0.0f, ListY}, {Canvas::ReferenceWidth, ListHeight});
    UiFactory::Image(*listRect, Palette::Strip);
    GameObject& list = listRect->GetGameObject();
    GameObject* contentObject = world.CreateGameObject("Content", &list.GetTransform());
    RectTransform* content = contentObject->AddComponent<RectTransform>();
    // Anchor and pivot both sit on the left edge, so x = 0 shows the start of the list and
    // scrolling towards later items makes x negative. The resting positions given in the header
    // count on this.
    content->SetAnchors({0.0f, 0.5f});
    content->pivot = Vector2(0.0f, 0.5f);
    content->SetSizeDelta({Canvas::ReferenceWidth, ListHeight});
    content->SetAnchoredPosition({0.0f, 0.0f});
    GridLayoutGroup* grid = contentObject->AddComponent<GridLayoutGroup>();
    grid->cellSize = Vector2(ItemSize, ItemSize);
    grid->spacing = Vector2(ItemSpacing, 0.0f);
    grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
    grid->constraintCount = 1;
    // In a 1080 wide view the padding is 420, so item 0 has its centre at 540, the middle. Item 2
    // has its centre at 420 + 2 * 270 + 120 = 1080 and is centred once the content has moved to
    // -540.
    const float endPadding = (Canvas::ReferenceWidth - ItemSize) * 0.5f;
    grid->paddingLeft = endPadding;
    grid->paddingRight = endPadding;
    grid->paddingTop = (ListHeight - ItemSize) * 0.5f;
    grid->paddingBottom = (ListHeight - ItemSize) * 0.5f;
    // The content's width has to follow the number of items. Three items need 420 + 3 * 240 + 2 *
    // 30 + 420 = 1620, which is 540 more than a 1080 wide view: exactly the travel that brings the
    // last item to the middle.
    grid->resizeToFit = true;
    ScrollRect* scroll = list.AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->SetContent(content);
    ScrollviewSnap* snap = list.AddComponent<ScrollviewSnap>();
    // The snap works on this list's scroll and grid, so it gets both before the drag listeners can
    // call it.
    snap->SetReferences(scroll, grid);
    // A new drag also stops a snap that is still gliding, so the list never fights the finger.
    scroll->AddBeginDragListener([snap](const PointerEventData& data) { snap->OnBeginDrag(data); });
    scroll->AddEndDragListener([snap](const PointerEventData& data) { snap->OnEndDrag(data); });
    e.characterItemScroll = scroll;
    e.characterItemTemplate = ItemTemplate();

    // Unlock and select share one place: at most one of them shows.
    RectTransform* unlock = UiFactory::Rect(world, root, "UnlockButton", Bottom, {0.0f, ActionY}, {560.0f, 170.0f});
    UiFactory::Button(*unlock, Palette::Lilac, 85.0f)->AddListener([view] { view->UnlockBtn(); });
    Icon(world, unlock->GetGameObject(), "coin", {-150.0f, 0.0f}, 96.0f, Palette::Gold);
    e.unlockPriceTxt = Label(world, unlock->GetGameObject(), "Price", "0", {50.0f, 0.0f}, {300.0f, 120.0f}, 80.0f);
    // Both action buttons start hidden, and their objects go into the elements so that the
    // controller can show the one that fits.
    unlock->GetGameObject().SetActive(false);
    e.unlockBtn = &unlock->GetGameObject();

    RectTransform* select = UiFactory::Rect(world, root, "SelectButton", Bottom, {0.0f, ActionY}, {560.0f, 170.0f});
    UiFactory::Button(*select, Palette::Mint, 85.0f)->AddListener([view] { view->SelectBtn(); });
    Label(world, select->GetGameObject(), "Label", "SELECT", {0.0f, 0.0f}, {500.0f, 120.0f}, 80.0f);
    select->GetGameObject().SetActive(false);
    e.selectBtn = &select->GetGameObject();

    view->SetElements(e);
    // Hidden only after the whole tree is wired; the caller gets the controller of a screen that
    // is complete but not yet showing.
    root.SetActive(false);
    return view;
}

} // namespace Lumora
