#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "services/StoredSettingsKey.h"
#include "tests/characters/CharacterSceneFixture.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace Engine;
using namespace Lumora;

namespace
{

using CharacterScene = CharacterSceneFixture;

TEST_F(CharacterScene, ShowsTheStoredSelectionClampedToTheCatalogue)
{
    struct Case
    {
        bool stored;
        int selection;
        int shown;
    };
    // The catalogue has five characters, so the last valid number is 4: both 7 and 5, the first
    // one past the end, show 4, and -1 shows 0. With nothing stored, character 0 shows.
    for (const Case c : {Case{false, 0, 0}, Case{true, 2, 2}, Case{true, 7, 4}, Case{true, 5, 4}, Case{true, -1, 0}})
    {
        SCOPED_TRACE(c.selection);
        // The scene is opened again for each case, so the selection and unlock flags of the case
        // before must be wiped.
        world.Settings().DeleteAll();
        if (c.stored)
        {
            world.Settings().SetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK, c.selection);
        }
        OpenCharacterScene();

        EXPECT_EQ(ShownModels(), std::vector<int>{c.shown});
        ASSERT_NE(Screen().CurrentCharControl(), nullptr);
        EXPECT_EQ(Screen().CurrentCharControl()->SequenceNumber(), c.shown);
        EXPECT_TRUE(Screen().GetGameObject().ActiveInHierarchy());
        // The clamp is for this scene only; the stored value stays as it was.
        EXPECT_EQ(world.Settings().HasKey(StoredSettingsKey::SELECTED_CHARACTER_PPK), c.stored);
        if (c.stored)
        {
            EXPECT_EQ(world.Settings().GetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK), c.selection);
        }
    }
}

TEST_F(CharacterScene, ClonesEveryCharacterAtTheOriginUnderTheManagerWithItsNumber)
{
    OpenCharacterScene();
    const std::vector<CharacterController*>& clones = Manager().ListCharacterControl();
    // Guards the indexing below, which reads five clones and five templates by the same number.
    ASSERT_EQ(clones.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        const CharacterController& clone = *clones[static_cast<size_t>(i)];
        const CharacterController& original = *Catalogue().CharacterControls()[static_cast<size_t>(i)];
        EXPECT_EQ(clone.SequenceNumber(), i);
        EXPECT_EQ(clone.CharacterName(), original.CharacterName());
        EXPECT_NE(&clone, &original);
        EXPECT_EQ(clone.GetTransform().Parent(), &Manager().GetTransform());
        EXPECT_EQ(clone.GetTransform().Position(), Vector3::Zero());
        // The clone wears the same look as the catalogue's template, which the balls use.
        EXPECT_EQ(clone.GetMeshFilter(0)->SharedMesh(), original.GetMeshFilter(0)->SharedMesh());
        EXPECT_EQ(clone.GetMeshRender(0)->SharedMaterial(), original.GetMeshRender(0)->SharedMaterial());
        EXPECT_EQ(Screen().ItemOf(original.CharacterName())->CharName(), original.CharacterName());
    }
    EXPECT_EQ(Screen().ItemCount(), 5);
    // A ringed character is two meshes: the ball first, then the ring.
    EXPECT_EQ(clones[4]->MeshRenderCount(), 2);
    EXPECT_NE(clones[4]->GetMeshFilter(1)->SharedMesh(), clones[4]->GetMeshFilter(0)->SharedMesh());
}

TEST_F(CharacterScene, FirstOpeningStoresFreeCharactersUnlockedAndLeavesStoredFlagsAlone)
{
    // Sunny was bought under an older catalogue and Mint was once locked at price 0; whatever
    // the prices say now, a stored flag is never rewritten.
    world.Settings().SetInt("Sunny", 1);
    world.Settings().SetInt("Mint", 0);
    // Registering and loading are separate steps here, so the test can see that registering stores
    // no flags and that they come from opening the scene.
    RegisterScenes({Character("Classic", 0), Character("Sunny", 900), Character("Mint", 0), Character("Coral", 50)});
    EXPECT_FALSE(world.Settings().HasKey("Classic"));
    EXPECT_FALSE(world.Settings().HasKey("Coral"));
    LoadScene("Character");
    Step();

    // The default of -1 tells an absent flag from a stored 0. Classic is free and gets 1, Coral
    // costs 50 and gets 0, while Sunny and Mint keep the 1 and 0 stored before, against their
    // prices of 900 and 0.
    EXPECT_EQ(world.Settings().GetInt("Classic", -1), 1);
    EXPECT_EQ(world.Settings().GetInt("Sunny", -1), 1);
    EXPECT_EQ(world.Settings().GetInt("Mint", -1), 0);
    EXPECT_EQ(world.Settings().GetInt("Coral", -1), 0);
    const std::vector<CharacterController*>& clones = Manager().ListCharacterControl();
    EXPECT_TRUE(clones[0]->IsUnlocked());
    EXPECT_TRUE(clones[1]->IsUnlocked());
    EXPECT_FALSE(clones[2]->IsUnlocked());
    EXPECT_FALSE(clones[3]->IsUnlocked());
}

TEST_F(CharacterScene, SelectingByNameShowsExactlyThatModelAndAnUnknownNameHidesThemAll)
{
    OpenCharacterScene();
    Manager().OnSelectedCharacter("Mint");
    EXPECT_EQ(ShownModels(), std::vector<int>{2});
    EXPECT_EQ(Screen().CurrentCharControl()->CharacterName(), "Mint");

    Manager().OnSelectedCharacter("mint"); // names compare exactly
    EXPECT_TRUE(ShownModels().empty());
    // The screen is not told: its marks stay on the last character it was shown.
    EXPECT_EQ(Screen().CurrentCharControl()->CharacterName(), "Mint");

    // Hiding all the models is not final: the next known name shows its model again, and that one
    // alone.
    Manager().OnSelectedCharacter("Coral");
    EXPECT_EQ(ShownModels(), std::vector<int>{3});
}

TEST_F(CharacterScene, TheShownModelTurnsTenDegreesASecondAboutTheVertical)
{
    OpenCharacterScene();
    const CharacterController& shown = *Manager().ListCharacterControl()[0];
    // The manager and the shown model must read the same angle. One second gives 10 degrees and
    // two more give 30 in all; the tolerance leaves room for the frame already run while opening.
    StepSeconds(1.0f);
    EXPECT_NEAR(Manager().GetTransform().EulerAngles().y, 10.0f, 0.2f);
    EXPECT_NEAR(shown.GetTransform().EulerAngles().y, 10.0f, 0.2f);
    EXPECT_EQ(shown.GetTransform().Position(), Vector3::Zero()); // it turns in place
    StepSeconds(2.0f);
    EXPECT_NEAR(shown.GetTransform().EulerAngles().y, 30.0f, 0.3f);
}

TEST_F(CharacterScene, ANewManagerReplacesTheOlderOne)
{
    OpenCharacterScene();
    // Manager() follows the current instance, so the older one has to be remembered before the
    // second exists.
    CharacterManager* first = &Manager();
    GameObject* firstObject = &first->GetGameObject();
    // No frame runs between this and the checks, so the takeover and the end of the older object
    // must happen while the component is being added.
    CharacterManager* second = world.CreateGameObject("Another")->AddComponent<CharacterManager>();
    EXPECT_EQ(CharacterManager::Instance(), second);
    EXPECT_TRUE(firstObject->IsDestroyed());
    // Destroying the current manager leaves no instance at all; the replaced one does not come
    // back.
    world.DestroyImmediate(&second->GetGameObject());
    EXPECT_EQ(CharacterManager::Instance(), nullptr);
}

// A file that cannot be opened gives an empty string, which StoredInFile then reports as -1.
std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The integer stored under `key` in a settings file, or -1 when the file does not have it.
int StoredInFile(const std::string& path, const std::string& key)
{
    // The last argument turns exceptions off: empty or malformed text gives a discarded value,
    // which is not an object and so ends in -1.
    const nlohmann::json file = nlohmann::json::parse(FileText(path), nullptr, false);
    if (!file.is_object() || !file.contains("entries"))
    {
        return -1;
    }
    for (const nlohmann::json& entry : file["entries"])
    {
        // An entry with the right key but no integer is passed over and the search goes on.
        if (entry.value("key", "") == key && entry.contains("int"))
        {
            return entry["int"].get<int>();
        }
    }
    return -1;
}

TEST_F(CharacterScene, UnlockingWritesTheFlagToStorageAtOnceAndCountsThePriceOff)
{
    const std::string file = dataFolder.File("settings.json");
    world.Settings().Open(file);
    SetCoins(500);
    OpenCharacterScene();
    world.Settings().Save();
    CharacterController& mint = *Manager().ListCharacterControl()[2];
    ASSERT_EQ(StoredInFile(file, "Mint"), 0);

    mint.Unlock();
    // On disk before another frame runs, the price paid with it: killing the game now keeps the
    // purchase and never refunds it.
    EXPECT_EQ(StoredInFile(file, "Mint"), 1);
    EXPECT_EQ(StoredInFile(file, "TOTALCOINS"), 400);
    EXPECT_TRUE(mint.IsUnlocked());
    EXPECT_EQ(audio.Count("unlock"), 1);

    // The balance on screen waits 0.2 s, then counts down to 400.
    StepSeconds(0.15f);
    EXPECT_EQ(ShownCoins(), 500);
    StepSeconds(0.7f);
    EXPECT_EQ(ShownCoins(), 400);
    EXPECT_EQ(Coins(), 400);
}

TEST_F(CharacterScene, SelectingStoresTheNumberOnDiskAtOnce)
{
    const std::string file = dataFolder.File("settings.json");
    world.Settings().Open(file);
    OpenCharacterScene();
    // The test makes no Save call after this, so the number found in the file was written by the
    // setter itself.
    Catalogue().SetSelectedCharacterIndex(3);
    EXPECT_EQ(StoredInFile(file, StoredSettingsKey::SELECTED_CHARACTER_PPK), 3);
    EXPECT_EQ(Catalogue().SelectedCharacterIndex(), 3);
}

} // namespace
