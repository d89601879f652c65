/*
 * Checks the addresses and texts ShareManager builds from designer data, and what it hands to the
 * URL opener and the share sheet. One test loads the shipped data directory, the other parses a
 * small JSON text to get a picture into the post. Both pass their data to Build, which registers
 * and loads a services scene and returns its share manager.
 */
#include "services/ShareManager.h"

#include "scenes/DesignerDataLoader.h"
#include "scenes/GameContent.h"
#include "scenes/ServicesBuilder.h"
#include "scenes/ShareDataLoader.h"
#include "services/ServicesManager.h"
#include "tests/support/GameFixture.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace Lumora;

namespace
{

// The environment variable wins when set. Otherwise the root is found two directories above this
// source file, which works only while the compiled-in path is valid from the working directory.
std::string ShippedData()
{
    const char* source = std::getenv("LUMORA_SOURCE_DIR");
    const std::filesystem::path root =
        source != nullptr ? source : std::filesystem::path(__FILE__).parent_path() / "../..";
    return (root / "data").string();
}

// The service registry built from designer data, as the game builds it at start.
class ShareManagerTest : public GameFixture
{
  protected:
    ShareManager& Build(const DesignerData& data)
    {
        // The data is copied into the content, and the lambda shares ownership, so the scene
        // doesn't depend on the caller's object.
        auto content = std::make_shared<const GameContent>(std::make_shared<DesignerData>(data));
        world.RegisterScene("Services", [content](Engine::World& w) { ServicesBuilder::Build(w, *content); });
        LoadScene("Services");
        Step();
        return *ServicesManager::Instance()->ShareManager();
    }
};

TEST_F(ShareManagerTest, ShippedDataGivesTheStoreAddressAndBothPreparedPosts)
{
    DesignerDataLoader loader(ShippedData());
    // Stops here on failure and prints the loader's problems, as the expectations below depend on
    // the loaded data.
    ASSERT_TRUE(loader.Load()) << ::testing::PrintToString(loader.Problems());
    ShareManager& share = Build(loader.Data());

    EXPECT_EQ(share.AppUrl(), "https://example.com/lumora");
    // The Twitter texts are escaped for a query: blanks, "!" and ":" among them.
    EXPECT_EQ(share.TwitterAddress(),
              "https://twitter.com/intent/tweet?text=Hey%20Guys%21%20Check%20out%20my%20score%3A%20&lang=en");
    // No picture is set, so the post has no picture parameter at all.
    EXPECT_EQ(share.FacebookAddress(),
              "https://www.facebook.com/dialog/feed?app_id=" + loader.Data().share.fbAppID +
                  "&link=https%3A%2F%2Fexample.com%2Flumora&caption=Check%20out%20My%20New%20Score%3A%20"
                  "&description=Enjoy%20Fun%2C%20free%20games%21%20Challenge%20yourself%20or%20share%20with%20friends."
                  "%20Fun%20and%20easy%20to%20use%20games.");

    // The order of these two calls fixes which address is expected at index 0 and which at index
    // 1.
    share.TwitterShare();
    share.FacebookShare();
    ASSERT_EQ(urlOpener.Urls().size(), 2u);
    EXPECT_EQ(urlOpener.Urls()[0], share.TwitterAddress());
    EXPECT_EQ(urlOpener.Urls()[1], share.FacebookAddress());
    share.NativeShare();
    ASSERT_EQ(shareSheet.Requests().size(), 1u);
    EXPECT_EQ(shareSheet.Requests()[0].subject, "Share With");
    // The shared text is the message, a blank and the app address, unescaped because it isn't part
    // of a query.
    EXPECT_EQ(shareSheet.Requests()[0].text, "Can you beat my score!!! https://example.com/lumora");
}

TEST_F(ShareManagerTest, APictureFromShareJsonGoesBetweenTheLinkAndTheCaption)
{
    ShareDataLoader loader("data");
    ASSERT_TRUE(loader.LoadText(R"({"facebookFeedAddress": "https://www.facebook.com/dialog/feed",
                                   "fbAppID": "42", "appUrl": "https://example.com/g", "caption": "C",
                                   "description": "D", "pictureUrl": "https://example.com/p.png"})"))
        << ::testing::PrintToString(loader.Problems());
    // Everything except the share settings keeps its default.
    DesignerData data;
    data.share = loader.Settings();
    // Inside the query, ":" becomes %3A and "/" becomes %2F in both the link and the picture,
    // while dots stay as they are.
    EXPECT_EQ(Build(data).FacebookAddress(),
              "https://www.facebook.com/dialog/feed?app_id=42&link=https%3A%2F%2Fexample."
              "com%2Fg&picture=https%3A%2F%2Fexample.com%2Fp.png&caption=C&description=D");
}

} // namespace
