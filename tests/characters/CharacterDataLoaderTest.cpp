/*
 * Checks how a character catalogue in JSON is turned into characters or into a list of problem
 * lines. Most tests feed text straight to a loader built on the folder name "data", so the
 * expected lines start with "data/characters.json". The shipped catalogue and a temporary copy of
 * the data folder are loaded from disk instead, both by the catalogue loader and by the loader of
 * the whole folder. Problem lines are compared word for word and in order, so a change to a
 * message or to the order of the checks shows up here.
 */
#include "scenes/CharacterDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "tests/support/ShippedData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Lumora;

namespace
{

// Every line gets its own newline, the last one too, so a text compared with this result must end
// in "\n". An empty list gives an empty string.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + "\n";
    }
    return text;
}

// Loads the text and returns its problems, checking on the way that success, an empty problem list
// and a non-empty character list go together. That holds for text because a list without
// characters is itself a problem. The checks are EXPECT, not ASSERT, so the problems still reach
// the caller for its own comparison.
std::vector<std::string> Check(const std::string& text)
{
    CharacterDataLoader loader("data");
    const bool ok = loader.LoadText(text);
    EXPECT_EQ(ok, loader.Problems().empty());
    EXPECT_EQ(ok, !loader.Characters().empty()) << "characters are kept only from a clean file";
    return loader.Problems();
}

TEST(CharacterDataLoader, ShippedCatalogueIsCleanWithAFreeFirstCharacterAndRisingPrices)
{
    CharacterDataLoader loader(ShippedDataDir().string());
    ASSERT_TRUE(loader.Load()) << Lines(loader.Problems());
    const std::vector<CharacterData>& characters = loader.Characters();
    // Fatal, since the code below indexes the first character and would read past the end of an
    // empty list.
    ASSERT_GE(characters.size(), 6u);
    ASSERT_LE(characters.size(), 8u);
    EXPECT_EQ(characters[0].characterPrice, 0);
    std::set<CharacterData::MeshKind> kinds;
    // Starts at 1 because each price is compared with the one before it. Character 0 therefore
    // adds nothing to the set of kinds: sphere, faceted and ringed must all occur among the
    // characters after it.
    for (size_t i = 1; i < characters.size(); ++i)
    {
        EXPECT_GT(characters[i].characterPrice, characters[i - 1].characterPrice) << characters[i].characterName;
        kinds.insert(characters[i].mesh);
    }
    EXPECT_EQ(kinds.size(), 3u) << "every model kind shows up";

    // The whole data folder check reads the catalogue too.
    DesignerDataLoader designer(ShippedDataDir().string());
    ASSERT_TRUE(designer.Load()) << Lines(designer.Problems());
    EXPECT_EQ(designer.Data().characters.size(), characters.size());
}

TEST(CharacterDataLoader, ReadsEveryFieldAndLeavesAbsentOnesAtTheirDefaults)
{
    CharacterDataLoader loader("data");
    // The price 1500.0 is written as a fraction on purpose: a number with no fractional part is
    // taken as whole, while 2.5 is refused further down.
    ASSERT_TRUE(loader.LoadText(R"({"characters": [
        {"characterName": "Classic"},
        {"characterName": "Saturn", "characterPrice": 1500.0, "color": "#336699", "mesh": "ringed"},
        {"characterName": "Gem", "characterPrice": 100, "color": "#FF000080", "mesh": "faceted"}]})"))
        << Lines(loader.Problems());
    const std::vector<CharacterData>& c = loader.Characters();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].characterName, "Classic");
    EXPECT_EQ(c[0].characterPrice, 0);
    EXPECT_EQ(c[0].mesh, CharacterData::MeshKind::Sphere);
    EXPECT_FLOAT_EQ(c[0].color.r, 1.0f);
    EXPECT_EQ(c[1].characterPrice, 1500);
    EXPECT_EQ(c[1].mesh, CharacterData::MeshKind::Ringed);
    // Hex 66 is 102, and 102 / 255 = 0.4.
    EXPECT_NEAR(c[1].color.g, 0.4f, 1e-6f);
    EXPECT_EQ(c[2].mesh, CharacterData::MeshKind::Faceted);
    // The optional last pair of digits is the alpha: hex 80 is 128 of 255.
    EXPECT_NEAR(c[2].color.a, 128.0f / 255.0f, 1e-6f);
}

TEST(CharacterDataLoader, ReportsEachProblemOnItsOwnLine)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {R"({"characters": []})",
         {"data/characters.json: /characters: has no character; the catalogue needs at least one"}},
        {R"({})", {"data/characters.json: /characters: missing"}},
        {R"({"characters": {}})", {"data/characters.json: /characters: {} is not a list"}},
        {R"([])", {"data/characters.json: [] is not an object"}},
        {R"({"characters": [{"characterName": "A"}], "version": 2})",
         {"data/characters.json: /version: unknown field"}},
        {R"({"characters": [5]})", {"data/characters.json: /characters/0: 5 is not an object"}},
        {R"({"characters": [{"characterPrice": 5}]})", {"data/characters.json: /characters/0/characterName: missing"}},
        {R"({"characters": [{"characterName": ""}]})",
         {R"(data/characters.json: /characters/0/characterName: "" is not a name (write some text))"}},
        {R"({"characters": [{"characterName": 7}]})",
         {"data/characters.json: /characters/0/characterName: 7 is not a name (write some text)"}},
        {R"({"characters": [{"characterName": "Mint"}, {"characterName": "Sky"}, {"characterName": "Mint"}]})",
         {R"(data/characters.json: /characters/2/characterName: "Mint" is the name of character 0 too; every character needs its own (it keys the unlock flag))"}},
        {R"({"characters": [{"characterName": "TOTALCOINS"}]})",
         {R"(data/characters.json: /characters/0/characterName: "TOTALCOINS" is a stored key the game already uses for something else)"}},
        {R"({"characters": [{"characterName": "CLAIMED_DAY_3"}]})",
         {R"(data/characters.json: /characters/0/characterName: "CLAIMED_DAY_3" is a stored key the game already uses for something else)"}},
        {R"({"characters": [{"characterName": "A", "characterPrice": -1}]})",
         {"data/characters.json: /characters/0/characterPrice: -1 is outside 0 to 1000000"}},
        {R"({"characters": [{"characterName": "A", "characterPrice": 2.5}]})",
         {"data/characters.json: /characters/0/characterPrice: 2.5 is not a whole number from 0 to 2147483647"}},
        {R"({"characters": [{"characterName": "A", "characterPrice": 3000000000}]})",
         {"data/characters.json: /characters/0/characterPrice: 3000000000 is not a whole number from 0 to 2147483647"}},
        {R"({"characters": [{"characterName": "A", "color": "blue"}]})",
         {R"(data/characters.json: /characters/0/color: "blue" is not a colour (write "#RRGGBB" or "#RRGGBBAA"))"}},
        {R"({"characters": [{"characterName": "A", "mesh": "cube"}]})",
         {R"(data/characters.json: /characters/0/mesh: "cube" is not a mesh kind (sphere, faceted or ringed))"}},
        {R"({"characters": [{"characterName": "A", "colour": "#FFFFFF"}]})",
         {"data/characters.json: /characters/0/colour: unknown field"}},
        {R"({"characters": [{"characterName": "A", "characterName": "B"}]})",
         {"data/characters.json: /characters/0/characterName: given twice; only one value may be given"}},
        {"{\"characters\": [\n  {\"characterName\": \"A\",}\n]}",
         {"data/characters.json: line 2, column 25: malformed JSON (syntax error while parsing object key - unexpected "
          "'}'; expected string literal)"}},
    };
    for (const Case& c : cases)
    {
        // Names the JSON text in any failure, including those raised inside Check.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Check(c.text), c.lines);
    }
}

TEST(CharacterDataLoader, ReportsEveryBadCharacterInOnePass)
{
    // Character 0 has a bad price, yet its name still counts as taken when character 2 repeats it.
    // Character 1 is fine and adds no line, and character 2 gives two, name before mesh.
    const std::vector<std::string> lines = Check(R"({"characters": [
        {"characterName": "A", "characterPrice": -5},
        {"characterName": "B"},
        {"characterName": "A", "mesh": 3}]})");
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            "data/characters.json: /characters/0/characterPrice: -5 is outside 0 to 1000000",
            R"(data/characters.json: /characters/2/characterName: "A" is the name of character 0 too; every character needs its own (it keys the unlock flag))",
            "data/characters.json: /characters/2/mesh: 3 is not a mesh kind (sphere, faceted or ringed)",
        }));
}

// A copy of the shipped data folder without its catalogue, which each test writes as it needs.
class CharacterDataFolder : public testing::Test
{
  protected:
    // The test name and process id keep tests that run at the same time out of each other's
    // folders. Anything left under that name is cleared first, and the root is made before the
    // copy because its parent folder must exist. Copying without options takes the files directly
    // in the folder but not its subfolders.
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               (std::string("lumora-characters-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        // This last path part is the name that problem lines must begin with.
        folder = root / "mydata";
        std::filesystem::copy(ShippedDataDir(), folder);
        std::filesystem::remove(folder / "characters.json");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    std::filesystem::path folder;
};

// A missing file is no error and leaves the list empty, unlike a file whose list is empty, which
// is a problem.
TEST_F(CharacterDataFolder, AFolderWithoutACatalogueKeepsTheClassicBallAlone)
{
    CharacterDataLoader loader(folder.string());
    EXPECT_TRUE(loader.Load()) << Lines(loader.Problems());
    EXPECT_TRUE(loader.Characters().empty());
    DesignerDataLoader designer(folder.string());
    EXPECT_TRUE(designer.Load()) << Lines(designer.Problems());
    EXPECT_TRUE(designer.Data().characters.empty());
}

TEST_F(CharacterDataFolder, TheDataCheckReportsABadCatalogueUnderTheFolderName)
{
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // loader reads it.
    std::ofstream(folder / "characters.json") << R"({"characters": [{"characterName": "A"}, {"characterName": "A"}]})";
    // The trailing slash must not change the reported name, which stays "mydata".
    DesignerDataLoader designer(folder.string() + "/");
    EXPECT_FALSE(designer.Load());
    EXPECT_EQ(Lines(designer.Problems()),
              "mydata/characters.json: /characters/1/characterName: \"A\" is the name of character 0 too; every "
              "character needs its own (it keys the unlock flag)\n");

    std::filesystem::remove(folder / "characters.json");
    // A folder takes the file's name, so the path exists but reading it fails; that must be
    // reported and not pass as a missing catalogue.
    std::filesystem::create_directory(folder / "characters.json");
    // The same loader runs again, and the exact comparison shows that the duplicate name from its
    // first run is no longer listed.
    EXPECT_FALSE(designer.Load());
    EXPECT_EQ(Lines(designer.Problems()), "mydata/characters.json: cannot be read (Is a directory)\n");
}

} // namespace
