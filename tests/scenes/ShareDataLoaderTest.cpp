/*
 * Checks how share settings get from a data folder's share.json into ShareManager::Settings, and
 * which input is turned down with which message. The settings come in by three ways: Load on a
 * folder, LoadText on a JSON string, and DesignerDataLoader, which reads the same file along with
 * the rest of the folder. When a load returns false, the reasons are read from Problems, one
 * string for each. Tests that change share.json do so in a temporary copy, so the shipped data
 * stays as it is.
 */
#include "scenes/ShareDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Lumora;

namespace
{

using Lines = std::vector<std::string>;

// LUMORA_SOURCE_DIR wins when it is set. Otherwise the path climbs from this file's folder,
// tests/scenes, two levels up to the source root and adds "data". Should the compiler have been
// given a relative source path, that fallback depends on the working directory.
std::filesystem::path ShippedData()
{
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    return (source != nullptr ? std::filesystem::path(source)
                              : std::filesystem::path(__FILE__).parent_path() / "../..") /
           "data";
}

TEST(ShareDataLoader, ShippedFileSetsEveryAddressAndKeepsTheUsualTexts)
{
    ShareDataLoader loader(ShippedData().string());
    ASSERT_TRUE(loader.Load()) << ::testing::PrintToString(loader.Problems());
    const ShareManager::Settings& s = loader.Settings();
    // A default-constructed Settings is the yardstick for the texts, so rewording a default needs
    // no change here as long as share.json does not set it.
    const ShareManager::Settings defaults;
    EXPECT_EQ(s.appUrl, "https://example.com/lumora");
    EXPECT_EQ(s.titterAddress, "https://twitter.com/intent/tweet");
    EXPECT_EQ(s.facebookFeedAddress, "https://www.facebook.com/dialog/feed");
    // Only the length of the id is pinned, so another id of 16 characters passes too.
    EXPECT_EQ(s.fbAppID.size(), 16u);
    EXPECT_EQ(s.pictureUrl, "");
    EXPECT_EQ(s.shareText, defaults.shareText);
    EXPECT_EQ(s.shareSubject, defaults.shareSubject);
    EXPECT_EQ(s.textToDisplay, defaults.textToDisplay);
    EXPECT_EQ(s.tweetLanguage, defaults.tweetLanguage);
    EXPECT_EQ(s.caption, defaults.caption);
    EXPECT_EQ(s.description, defaults.description);

    // The whole data folder check reads it too.
    DesignerDataLoader designer(ShippedData().string());
    ASSERT_TRUE(designer.Load()) << ::testing::PrintToString(designer.Problems());
    EXPECT_EQ(designer.Data().share.appUrl, s.appUrl);
    EXPECT_EQ(designer.Data().share.fbAppID, s.fbAppID);
}

TEST(ShareDataLoader, ReadsGivenFieldsAndLeavesTheOthersAtTheirDefaults)
{
    ShareDataLoader loader("data");
    // The scheme is accepted in capitals and the address is kept exactly as written. An empty
    // shareText counts as a given value, whereas an empty appUrl is refused in the table further
    // down.
    ASSERT_TRUE(loader.LoadText(R"({"appUrl": "HTTP://Example.com", "pictureUrl": "https://example.com/p.png",
                                   "shareText": "", "tweetLanguage": "fr"})"))
        << ::testing::PrintToString(loader.Problems());
    const ShareManager::Settings& s = loader.Settings();
    EXPECT_EQ(s.appUrl, "HTTP://Example.com");
    EXPECT_EQ(s.pictureUrl, "https://example.com/p.png");
    EXPECT_EQ(s.shareText, "");
    EXPECT_EQ(s.tweetLanguage, "fr");
    EXPECT_EQ(s.shareSubject, ShareManager::Settings().shareSubject);
    EXPECT_EQ(s.titterAddress, ShareManager::Settings().titterAddress);
}

TEST(ShareDataLoader, ReportsEachProblemOnItsOwnLine)
{
    // Each row holds the complete list of problems, so wording, order and count all matter. Keys
    // are written as in a JSON Pointer, with "/" as ~1 and "~" as ~0: "a/b~c" becomes /a~1b~0c.
    // Quoted values are clipped at 40 characters: the Twitter address fills exactly 40 with its
    // quotes and appears whole, while the Facebook one would take 42 and is cut to 37 plus "...",
    // losing its closing quote.
    const struct
    {
        // The row with alert(1) needs the R"x( delimiter, because its text contains )" and that
        // would end a plain raw string early.
        const char* text;
        Lines problems;
    } cases[] = {
        {"[]", {"data/share.json: [] is not an object"}},
        {R"({"appURL": "https://example.com"})", {"data/share.json: /appURL: unknown field"}},
        {R"({"a/b~c": ""})", {"data/share.json: /a~1b~0c: unknown field"}},
        {R"({"shareText": 5})", {"data/share.json: /shareText: 5 is not text (write it in double quotes)"}},
        {R"({"caption": null})", {"data/share.json: /caption: null is not text (write it in double quotes)"}},
        {R"({"fbAppID": 1234567890123456})",
         {"data/share.json: /fbAppID: 1234567890123456 is not text (write it in double quotes)"}},
        {R"({"appUrl": "example.com/lumora"})",
         {"data/share.json: /appUrl: \"example.com/lumora\" is not a web address (write it with https:// or "
          "http://)"}},
        {R"({"appUrl": ""})",
         {"data/share.json: /appUrl: \"\" is not a web address (write it with https:// or "
          "http://)"}},
        {R"x({"appUrl": "javascript:alert(1)"})x",
         {"data/share.json: /appUrl: \"javascript:alert(1)\" is not a web address (write it with https:// or "
          "http://)"}},
        {R"({"appUrl": "https:///lumora"})",
         {"data/share.json: /appUrl: \"https:///lumora\" is not a web address (write it with https:// or http://)"}},
        {R"({"appUrl": "https://example.com/my game"})",
         {"data/share.json: /appUrl: \"https://example.com/my game\" is not a web address (write it with https:// "
          "or http://)"}},
        {R"({"pictureUrl": "ftp://example.com/p.png"})",
         {"data/share.json: /pictureUrl: \"ftp://example.com/p.png\" is not a web address (write it with https:// "
          "or http://)"}},
        {R"({"titterAddress": "https://twitter.com/intent/tweet?via=x"})",
         {"data/share.json: /titterAddress: \"https://twitter.com/intent/tweet?via=x\" has a query or fragment; the "
          "game adds its own parameters after the address"}},
        {R"({"facebookFeedAddress": "https://www.facebook.com/dialog/feed#top"})",
         {"data/share.json: /facebookFeedAddress: \"https://www.facebook.com/dialog/feed... has a query or "
          "fragment; the game adds its own parameters after the address"}},
        {R"({"facebookFeedAddress": "www.facebook.com/dialog/feed"})",
         {"data/share.json: /facebookFeedAddress: \"www.facebook.com/dialog/feed\" is not a web address (write it "
          "with https:// or http://)"}},
        {R"({"fbAppID": "12345abc"})",
         {"data/share.json: /fbAppID: \"12345abc\" is not an application id (digits only)"}},
        {R"({"fbAppID": ""})", {"data/share.json: /fbAppID: \"\" is not an application id (digits only)"}},
        {R"({"shareText": "a", "shareText": "b"})",
         {"data/share.json: /shareText: given twice; only one value may be given"}},
        // Every problem in one pass; a good field beside them is not kept either.
        {R"({"titterAddress": "https://twitter.com/intent/tweet", "appUrl": 3, "fbAppID": "x", "extra": 1})",
         {"data/share.json: /appUrl: 3 is not text (write it in double quotes)",
          "data/share.json: /fbAppID: \"x\" is not an application id (digits only)",
          "data/share.json: /extra: unknown field"}},
        {"{\n  \"shareText\": \"a\",\n}",
         {"data/share.json: line 3, column 1: malformed JSON (syntax error while parsing object key - unexpected '}'; "
          "expected string literal)"}},
    };
    // A new loader for each row keeps one row's problems out of the next. The text is streamed
    // into the checks so that a failure names its row.
    for (const auto& c : cases)
    {
        ShareDataLoader loader("data");
        EXPECT_FALSE(loader.LoadText(c.text)) << c.text;
        EXPECT_EQ(loader.Problems(), c.problems) << c.text;
        EXPECT_EQ(loader.Settings().appUrl, "") << "nothing is kept from a file with a problem";
    }
}

// A copy of the shipped folder, named "mydata", whose share.json a test may change.
class ShareDataFolder : public ::testing::Test
{
  protected:
    // Members are initialised before this body runs, so the path is ready. Without options,
    // std::filesystem::copy takes the files directly in the folder but not its subfolders.
    ShareDataFolder() { std::filesystem::copy(ShippedData(), folder); }

    // Must stay declared before folder, whose initialiser calls temp.Path(); members are built in
    // the order of declaration.
    TempFolder temp;
    std::filesystem::path folder = std::filesystem::path(temp.Path()) / "mydata";
};

TEST_F(ShareDataFolder, AFolderWithoutShareJsonKeepsTheDefaults)
{
    // A missing file is not a problem, so the load succeeds. Contrast this with a share.json that
    // exists but cannot be read, in the next test.
    std::filesystem::remove(folder / "share.json");
    DesignerDataLoader designer(folder.string());
    ASSERT_TRUE(designer.Load()) << ::testing::PrintToString(designer.Problems());
    EXPECT_EQ(designer.Data().share.shareText, ShareManager::Settings().shareText);
    EXPECT_EQ(designer.Data().share.appUrl, "");
}

TEST_F(ShareDataFolder, TheDataCheckReportsABadFileUnderTheFolderName)
{
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the loader opens it.
    std::ofstream(folder / "share.json") << R"({"fbAppID": "12-34"})";
    // The trailing slash is deliberate: the message must still start with "mydata", although the
    // last component of such a path is empty.
    DesignerDataLoader designer(folder.string() + "/");
    EXPECT_FALSE(designer.Load());
    EXPECT_EQ(designer.Problems(),
              Lines{"mydata/share.json: /fbAppID: \"12-34\" is not an application id (digits only)"});

    // A directory takes the place of the file, so the name exists but reading it fails. The same
    // loader is used again, and its list must hold the new problem alone, without the one from the
    // first load.
    std::filesystem::remove(folder / "share.json");
    std::filesystem::create_directory(folder / "share.json");
    EXPECT_FALSE(designer.Load());
    EXPECT_EQ(designer.Problems(), Lines{"mydata/share.json: cannot be read (Is a directory)"});
}

} // namespace
