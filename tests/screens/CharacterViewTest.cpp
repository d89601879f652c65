/*
 * Drives the character selection screen through a real scene and checks what the player sees and
 * hears: list items, frame colours, covers, the two action buttons, the coin balance and list
 * movement. The tests put coins, unlocks, pictures and the stored selection in place first, open
 * the scene, then act through the manager, a named button or the pointer. Time moves only when a
 * test steps frames, so a running slide, count or snap can be checked half way. Characters are
 * addressed by name or by catalogue number, counted from 0, and the list uses the same order.
 */
#include "engine/GridLayoutGroup.h"
#include "engine/MeshRenderer.h"
#include "engine/PictureLibrary.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "scenes/CharacterViewBuilder.h"
#include "screens/ScrollviewSnap.h"
#include "services/StoredSettingsKey.h"
#include "tests/characters/CharacterSceneFixture.h"

#include <algorithm>
#include <cmath>

using namespace Engine;
using namespace Lumora;

namespace
{

class CharacterView : public CharacterSceneFixture
{
  protected:
    // The number is the position in the manager's list, from 0 to 4 here, and is not range
    // checked. The scene must be open, since the manager comes with it.
    CharacterController& Clone(int number) { return *Manager().ListCharacterControl()[static_cast<size_t>(number)]; }
    std::string Text(const std::string& name) { return ScreenPart(name).GetComponent<UiText>()->Text(); }
    bool CoverIsOnTop(const std::string& name)
    {
        // The cover is on top when it is the last child of its parent. With 4 siblings that is
        // index 3, and index 0 is the back.
        const Transform& cover = Item(name).BlackPanelTrans()->GetTransform();
        return cover.GetSiblingIndex() == cover.Parent()->ChildCount() - 1;
    }
    bool CoverIsBehind(const std::string& name)
    {
        return Item(name).BlackPanelTrans()->GetTransform().GetSiblingIndex() == 0;
    }
    // Which of the two action buttons show: "unlock", "select" or "none".
    std::string Buttons()
    {
        // Both buttons at once gives "both", a result that no test expects, so that state fails
        // with a readable word.
        const bool unlock = IsOn("UnlockButton");
        const bool select = IsOn("SelectButton");
        return unlock && select ? "both" : unlock ? "unlock" : select ? "select" : "none";
    }
    // The moving part of the list. Its local x goes down as the list moves left: 0 has item 0 in
    // the middle, and minus one item step has item 1 there.
    RectTransform& Content() { return *ScreenPart("CharacterList").GetComponent<ScrollRect>()->Content(); }
    ScrollviewSnap& Snap() { return *ScreenPart("CharacterList").GetComponent<ScrollviewSnap>(); }
    float ContentX() { return Content().GetTransform().LocalPosition().x; }
};

TEST_F(CharacterView, OpensWithTheTopBarSlidingInAndOneItemPerCharacter)
{
    OpenCharacterScene();
    RectTransform& bar = *ScreenPart("TopBar").GetComponent<RectTransform>();
    // Half a unit of slack is allowed here, while the same height must match exactly after the
    // screen has been hidden.
    EXPECT_NEAR(bar.AnchoredPosition().y, CharacterViewController::TopBarHiddenY, 0.5f); // it starts above
    StepSeconds(0.55f);
    EXPECT_EQ(bar.AnchoredPosition().y, 0.0f);
    EXPECT_EQ(Screen().ItemCount(), 5);
    EXPECT_EQ(Content().GetTransform().ChildCount(), 5);
    // The items follow the catalogue's order in the list.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(
            Content().GetTransform().GetChild(i)->GetGameObject().GetComponent<CharacterItemController>()->CharName(),
            Clone(i).CharacterName());
    }
    // Hiding the screen parks the bar above it again, for the next slide.
    ViewManager::Instance()->OnLoadingSceneDone("Loading");
    EXPECT_EQ(bar.AnchoredPosition().y, CharacterViewController::TopBarHiddenY);
}

TEST_F(CharacterView, ASecondItemForTheSameNameIsNotCreated)
{
    OpenCharacterScene();
    // The pointer is kept so that the last check can tell the first item from a replacement, which
    // the two counts alone would miss.
    CharacterItemController* first = Screen().ItemOf("Mint");
    Screen().CreateCharacterItem("Mint");
    EXPECT_EQ(Screen().ItemCount(), 5);
    EXPECT_EQ(Content().GetTransform().ChildCount(), 5);
    EXPECT_EQ(Screen().ItemOf("Mint"), first);

    // Coming back to the scene finds the items already there.
    LoadScene("Character");
    Step();
    EXPECT_EQ(Content().GetTransform().ChildCount(), 5);
    // No selection is stored in this test, so the screen shows the character at number 0.
    EXPECT_EQ(Screen().CurrentCharControl(), &Clone(0));
}

TEST_F(CharacterView, TheButtonsFollowTheShownCharacterAndTheBalance)
{
    // One row per balance. A null price means the price text is not looked at in that row, because
    // no unlock button shows there.
    struct Case
    {
        const char* name;
        int coins;
        const char* buttons;
        const char* price;
    };
    // Classic is free and unlocked; Mint costs 100.
    for (const Case c : {Case{"Classic", 0, "select", nullptr}, Case{"Mint", 99, "none", nullptr},
                         Case{"Mint", 100, "unlock", "100"}, Case{"Mint", 5000, "unlock", "100"}})
    {
        // Names the row in a failure message, as the assertions are shared by four rows.
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.coins));
        SetCoins(c.coins);
        // The scene is opened in the first round only. Later rounds change the balance under the
        // open screen, so selecting a character must look at the coins anew: 99 gives no button
        // for Mint, 100 gives unlock.
        if (CharacterManager::Instance() == nullptr)
        {
            OpenCharacterScene();
        }
        Manager().OnSelectedCharacter(c.name);
        EXPECT_EQ(Buttons(), c.buttons);
        if (c.price != nullptr)
        {
            EXPECT_EQ(Text("Price"), c.price);
        }
        EXPECT_EQ(Screen().CurrentCharControl()->CharacterName(), c.name);
    }
}

TEST_F(CharacterView, TheShownItemIsWhiteAndTheOthersGreen)
{
    OpenCharacterScene();
    // Coral has catalogue number 3. The click goes straight to the button component, so neither
    // list position nor pointer matters here.
    Item("Coral").GetGameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(ShownModels(), std::vector<int>{3});
    for (int i = 0; i < 5; ++i)
    {
        const Color frame = Item(Clone(i).CharacterName()).CharacterItemRoundImg()->color;
        // Comparing two truth values checks both directions: item 3 must be white, and an item
        // other than 3 must not be. The next line does the same for green.
        EXPECT_EQ(frame.r == 1.0f && frame.g == 1.0f && frame.b == 1.0f, i == 3) << i;
        EXPECT_EQ(frame.r == 0.0f && frame.g == 1.0f && frame.b == 0.0f, i != 3) << i;
    }
    EXPECT_EQ(audio.Count("button"), 1);
}

TEST_F(CharacterView, UnlockingShowsSelectAtOnceMovesTheCoverBehindAndCountsTheBalanceDown)
{
    SetCoins(300);
    OpenCharacterScene();
    StepSeconds(0.1f);
    EXPECT_EQ(Text("TotalCoins"), "300");
    EXPECT_TRUE(CoverIsBehind("Classic"));
    EXPECT_TRUE(CoverIsOnTop("Mint"));

    Manager().OnSelectedCharacter("Mint");
    // Asserted because the tap below means nothing unless the unlock button is showing.
    ASSERT_EQ(Buttons(), "unlock");
    Tap("UnlockButton");
    // The select button is checked right after the tap, before the balance text has begun to fall,
    // so the unlock does not wait for the coins.
    EXPECT_EQ(Buttons(), "select");
    EXPECT_TRUE(CoverIsBehind("Mint"));
    EXPECT_TRUE(Clone(2).IsUnlocked());
    EXPECT_EQ(audio.Count("unlock"), 1);

    // The balance text rolls down from 300 to 200 as the coins are taken.
    std::vector<int> shown;
    for (int frame = 0; frame < 60; ++frame)
    {
        Step();
        // The text must be a bare whole number in each frame, or std::stoi throws and the test
        // fails.
        shown.push_back(std::stoi(Text("TotalCoins")));
    }
    EXPECT_EQ(shown.front(), 300);
    EXPECT_EQ(shown.back(), 200);
    // Sorted when read backwards means never rising when read forwards. Repeats are allowed, so
    // 300, 280, 280, 200 passes and 300, 280, 290 does not.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    // Asks for more than five frames strictly between the two ends. A balance that jumped from 300
    // to 200 would give none.
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](int v) { return v > 200 && v < 300; }), 5);
}

TEST_F(CharacterView, NoFurtherUnlockIsOfferedUntilThePriceHasBeenCountedOff)
{
    // 250 coins buy Mint (100), and then Coral (200) would not be affordable any more; while the
    // first price is still being counted the balance reads too high, so neither shows.
    SetCoins(250);
    // The coins are set before the scene opens. No time is stepped between the unlock tap and the
    // next two selections, so the count is still running for both.
    OpenCharacterScene();
    Manager().OnSelectedCharacter("Mint");
    Tap("UnlockButton");
    Manager().OnSelectedCharacter("Coral");
    EXPECT_EQ(Buttons(), "none");
    Manager().OnSelectedCharacter("Sunny"); // 50: affordable even after the charge, once it is done
    EXPECT_EQ(Buttons(), "none");
    StepSeconds(1.0f);
    // 250 less Mint's 100 leaves 150, which covers Sunny at 50 but not Coral at 200.
    EXPECT_EQ(Coins(), 150);
    EXPECT_EQ(Buttons(), "unlock") << "the buttons catch up by themselves when the count lands";
    Manager().OnSelectedCharacter("Coral");
    EXPECT_EQ(Buttons(), "none");
    // Unlocked characters keep their select button through a count.
    Manager().OnSelectedCharacter("Sunny");
    Tap("UnlockButton");
    Manager().OnSelectedCharacter("Mint");
    // Sunny's price is still being counted here. Mint is already owned, so its select button does
    // not depend on the balance.
    EXPECT_EQ(Buttons(), "select");
    StepSeconds(1.0f);
    EXPECT_EQ(Coins(), 100);
}

TEST_F(CharacterView, SelectStoresTheCatalogueNumberAndGoesHome)
{
    // A 1 stored under the character's name marks it as unlocked. It is written before opening,
    // and without it the select button would not show for Coral.
    world.Settings().SetInt("Coral", 1);
    OpenCharacterScene();
    Manager().OnSelectedCharacter("Coral");
    Tap("SelectButton");
    // The fallback of -1 is no catalogue number, so a selection that was never written cannot pass
    // as one.
    EXPECT_EQ(world.Settings().GetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK, -1), 3);
    // The scene change is delayed: 0.2 s after the tap the character scene is still active, and a
    // second later it has gone.
    StepSeconds(0.2f);
    EXPECT_EQ(world.ActiveScene().Name(), "Character");
    StepSeconds(1.0f);
    EXPECT_EQ(world.ActiveScene().Name(), "Home");
    EXPECT_EQ(audio.Count("button"), 1);
}

TEST_F(CharacterView, BackGoesHomeWithoutChangingTheSelection)
{
    world.Settings().SetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK, 1);
    OpenCharacterScene();
    // Showing a character is not selecting it. The stored 1 must survive both this and the way
    // back.
    Manager().OnSelectedCharacter("Classic");
    Tap("BackButton");
    StepSeconds(1.2f);
    EXPECT_EQ(world.ActiveScene().Name(), "Home");
    EXPECT_EQ(world.Settings().GetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK, -1), 1);
    EXPECT_FALSE(Screen().GetGameObject().ActiveSelf());
}

TEST_F(CharacterView, ItemsShowTheCharactersPictureOrTheTemplatesBallInTheModelsColour)
{
    // The picture is registered before the scene opens. Mint gets one and Coral does not, which
    // gives one item for each case.
    pictures.Add("Mint");
    OpenCharacterScene();
    UiImage& mint = *Item("Mint").CharacterImg();
    EXPECT_EQ(mint.ActiveSprite(), "Mint");
    UiImage& coral = *Item("Coral").CharacterImg();
    EXPECT_EQ(coral.ActiveSprite(), "ball");
    // An empty override together with the active sprite "ball" shows that the ball is the image's
    // own sprite, with nothing laid over it.
    EXPECT_TRUE(coral.OverrideSprite().empty());
    const Color model = Clone(3).GetMeshRender(0)->SharedMaterial()->GetColor();
    EXPECT_EQ(coral.color.r, model.r);
    EXPECT_EQ(coral.color.b, model.b);
}

TEST_F(CharacterView, ReleasingTheListSnapsToTheNearestWholeItem)
{
    OpenCharacterScene();
    GridLayoutGroup& grid = *Content().GetGameObject().GetComponent<GridLayoutGroup>();
    // Fixed sizes give an item step of 200 + 20 = 220, so the resting places below can be worked
    // out by hand, whatever sizes the builder uses.
    grid.cellSize = Vector2(200.0f, 200.0f);
    grid.spacing = Vector2(20.0f, 0.0f);
    struct Case
    {
        float releasedAt;
        float restsAt;
    };
    // The rest is the released x divided by the step, rounded and held to the five items. -230 is
    // 1.05 steps and rests at -220; -330 is 1.5 and goes to 2, so -440; -5000 is past the end and
    // stops at item 4, -880; 50 is before the start and returns to 0.
    for (const Case c :
         {Case{-230.0f, -220.0f}, Case{50.0f, 0.0f}, Case{-110.0f, 0.0f} /* halves go to the even item */,
          Case{-330.0f, -440.0f}, Case{-5000.0f, -880.0f}})
    {
        SCOPED_TRACE(c.releasedAt);
        // The odd y of 12 and z of 3 are there to be cleared: the snap must end with both at 0.
        Content().GetTransform().SetLocalPosition(Vector3(c.releasedAt, 12.0f, 3.0f));
        const int ticks = audio.Count("tick");
        // The event is blank, so the target has to come from where the content stands, not from
        // the pointer.
        Snap().OnEndDrag(PointerEventData{});
        StepSeconds(0.15f);
        // After 0.15 s the list is still on its way and silent. By 0.35 s it rests and has ticked
        // once.
        EXPECT_EQ(audio.Count("tick"), ticks);
        EXPECT_NE(ContentX(), c.restsAt);
        StepSeconds(0.2f);
        EXPECT_EQ(Content().GetTransform().LocalPosition(), Vector3(c.restsAt, 0.0f, 0.0f));
        EXPECT_EQ(audio.Count("tick"), ticks + 1);
    }
}

TEST_F(CharacterView, DraggingTheListMovesItWithTheFingerAndSnapsItOnRelease)
{
    OpenCharacterScene();
    const float cell = CharacterViewBuilder::ItemSize + CharacterViewBuilder::ItemSpacing;
    // The list's middle, in window pixels (the 540 x 960 window shows the canvas at half size).
    PressPointer(270.0f, 280.0f);
    Step();
    MovePointer(200.0f, 280.0f);
    Step();
    MovePointer(150.0f, 280.0f);
    Step();
    // The finger went from 270 to 150, which is 120 window pixels to the left, or 240 canvas units
    // at half size.
    EXPECT_FLOAT_EQ(ContentX(), -240.0f);
    ReleasePointer();
    Step();
    EXPECT_TRUE(Snap().IsSnapping());
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(ContentX(), -cell);
    // Only the drag moved it: the item under the finger was not tapped, nothing glides on.
    EXPECT_EQ(Screen().CurrentCharControl(), &Clone(0));
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(ContentX(), -cell);

    // A new drag takes the list from a snap that is still gliding.
    PressPointer(270.0f, 280.0f);
    Step();
    MovePointer(350.0f, 280.0f);
    Step();
    ReleasePointer();
    Step();
    ASSERT_TRUE(Snap().IsSnapping());
    PressPointer(270.0f, 280.0f);
    Step();
    // Twenty pixels are enough to count as a drag. The snap must already be off while the finger
    // is still down, not just after release.
    MovePointer(250.0f, 280.0f);
    Step();
    EXPECT_FALSE(Snap().IsSnapping());
    ReleasePointer();
    StepSeconds(0.5f);
    // Any whole number of item steps passes. The check is that the interrupted snap still leaves
    // the list on an item, not on which one.
    EXPECT_FLOAT_EQ(std::fmod(ContentX(), cell), 0.0f);
}

TEST_F(CharacterView, EveryVisitOpensTheListOnTheSelectedCharacter)
{
    const float cell = CharacterViewBuilder::ItemSize + CharacterViewBuilder::ItemSpacing;
    // Stored before opening, because the list is placed when the scene comes up. Number 3 lies
    // three steps to the left.
    world.Settings().SetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK, 3);
    OpenCharacterScene();
    EXPECT_EQ(Content().GetTransform().LocalPosition(), Vector3(-3.0f * cell, 0.0f, 0.0f));

    // The player drags to the first item, half way into a snap, and goes back home.
    PressPointer(270.0f, 280.0f);
    Step();
    MovePointer(540.0f, 280.0f);
    Step();
    ReleasePointer();
    Step();
    // The visit has to end in the middle of a snap, or the checks after the return would prove
    // nothing about a leftover glide.
    ASSERT_TRUE(Snap().IsSnapping());
    LoadScene("Home");
    Step();
    LoadScene("Character");
    Step();
    EXPECT_FALSE(Snap().IsSnapping());
    EXPECT_EQ(Content().GetTransform().LocalPosition(), Vector3(-3.0f * cell, 0.0f, 0.0f));
    StepSeconds(0.5f);
    EXPECT_EQ(Content().GetTransform().LocalPosition(), Vector3(-3.0f * cell, 0.0f, 0.0f)) << "nothing glides on";

    // The item in the middle is the selected one: a tap on it keeps it.
    PressPointer(270.0f, 280.0f);
    Step();
    ReleasePointer();
    Step();
    EXPECT_EQ(Screen().CurrentCharControl(), &Clone(3));
}

TEST_F(CharacterView, TappingAnItemShowsItsCharacter)
{
    OpenCharacterScene();
    // Item 0 rests in the middle of the list; a press and release on it is a tap.
    PressPointer(270.0f, 280.0f);
    Step();
    ReleasePointer();
    Step();
    EXPECT_EQ(audio.Count("button"), 1);
    // Shows another character first, so that the tap on Saturn has to change something.
    Manager().OnSelectedCharacter("Mint");
    // Four steps to the left bring item 4 under the same pointer position that item 0 had before.
    Content().GetTransform().SetLocalPosition(
        Vector3(-(CharacterViewBuilder::ItemSize + CharacterViewBuilder::ItemSpacing) * 4.0f, 0.0f, 0.0f));
    PressPointer(270.0f, 280.0f);
    Step();
    ReleasePointer();
    Step();
    EXPECT_EQ(ShownModels(), std::vector<int>{4});
    EXPECT_EQ(Screen().CurrentCharControl()->CharacterName(), "Saturn");
}

} // namespace
