/*
 * Tests how the designer data loader reads the ad settings. One test loads the shipped folder and
 * pins the choices made there; the others hand JSON text straight to the loader and check the
 * defaults or the exact problem lines. Each text gets a loader of its own.
 */
#include "scenes/DesignerDataLoader.h"
#include "tests/support/ShippedData.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Lumora;

namespace
{

using Lines = std::vector<std::string>;

TEST(AdData, TheShippedAdsAreABannerOnOneNetworkAGameOverInterstitialAndVideosFromBoth)
{
    DesignerDataLoader loader(ShippedDataDir().string());
    // Stops here on a failure, since the checks below would otherwise read settings that were not
    // loaded, and prints the first problem if there is one.
    ASSERT_TRUE(loader.Load()) << (loader.Problems().empty() ? "" : loader.Problems().front());
    const DesignerData& data = loader.Data();
    EXPECT_NE(data.adManager.bannerAdType, BannerAdType::NONE);
    // The size is asserted because the next line takes the first element.
    ASSERT_EQ(data.adManager.listShowInterstitialAdConfig.size(), 1u);
    const InterstitialAdConfig& rule = data.adManager.listShowInterstitialAdConfig[0];
    EXPECT_EQ(rule.GameStateForShowingAd, Ingame_GameOver);
    EXPECT_EQ(rule.GameStateCountForShowingAd, 3);
    EXPECT_EQ(rule.ListInterstitialAdType.size(), 2u);
    // Comparing whole vectors pins the order of the networks too, not just which ones are listed.
    EXPECT_EQ(data.adManager.listRewardedAdType,
              (std::vector<RewardedAdType>{RewardedAdType::ADMOB, RewardedAdType::PLACEMENT}));
    EXPECT_EQ(data.adManager.minRewardedCoins, 100);
    EXPECT_EQ(data.adManager.maxRewardedCoins, 150);
    // Only the presence of the ids is checked, so they can be replaced without touching this test.
    EXPECT_FALSE(data.admobController.androidAdmobAppId.empty());
    EXPECT_FALSE(data.placementAdController.placementGameID.empty());
}

TEST(AdData, AFileWithoutAdsLeavesEveryAdOff)
{
    // No file is read here: the text is passed in, and the folder name only serves as the label in
    // problem lines, as in "data/ads.json".
    DesignerDataLoader loader("data");
    // An empty object is valid, because each section and field may be absent and then keeps its
    // default.
    ASSERT_TRUE(loader.LoadAdsText("{}"));
    EXPECT_EQ(loader.Data().adManager.bannerAdType, BannerAdType::NONE);
    EXPECT_TRUE(loader.Data().adManager.listRewardedAdType.empty());
    EXPECT_TRUE(loader.Data().adManager.listShowInterstitialAdConfig.empty());
}

TEST(AdData, ReportsEachProblemAtItsPlace)
{
    // Positions in the lists count from 0, so ["ADMOB", 1, "admob"] is at fault at /1 and /2; the
    // second shows that names must match in case.
    const struct
    {
        const char* text;
        // The complete list in the order the loader reports it, which need not be the order of the
        // text: bannerPosition is given after enableTestMode but reported before it, and unknown
        // fields come after the known ones of their object.
        Lines problems;
    } cases[] = {
        {R"({"adManager": {"bannerAdType": "UNITY"}})",
         {"data/ads.json: /adManager/bannerAdType: \"UNITY\" is not a banner network (NONE, ADMOB or PLACEMENT)"}},
        {R"({"adManager": {"listRewardedAdType": ["ADMOB", 1, "admob"]}})",
         {"data/ads.json: /adManager/listRewardedAdType/1: 1 is not an ad network (ADMOB or PLACEMENT)",
          "data/ads.json: /adManager/listRewardedAdType/2: \"admob\" is not an ad network (ADMOB or PLACEMENT)"}},
        {R"({"adManager": {"listShowInterstitialAdConfig": [{"GameStateForShowingAd": "GameOver",
             "GameStateCountForShowingAd": 0, "ShowAdDelay": -1, "ListInterstitialAdType": ["ADMOB"], "extra": 1}]}})",
         {"data/ads.json: /adManager/listShowInterstitialAdConfig/0/GameStateForShowingAd: \"GameOver\" is not a "
          "level state",
          "data/ads.json: /adManager/listShowInterstitialAdConfig/0/GameStateCountForShowingAd: 0 is outside 1 to "
          "1000 (1 shows an ad every time)",
          "data/ads.json: /adManager/listShowInterstitialAdConfig/0/ShowAdDelay: -1 is outside 0 to 60 seconds",
          "data/ads.json: /adManager/listShowInterstitialAdConfig/0/extra: unknown field"}},
        {R"({"adManager": {"minRewardedCoins": 150, "maxRewardedCoins": 100}})",
         {"data/ads.json: /adManager/maxRewardedCoins: 100 is below minRewardedCoins 150"}},
        {R"({"admobController": {"androidAdmobAppId": "ca-app-pub-123/456", "androidBannerId": "banner"}})",
         {"data/ads.json: /admobController/androidAdmobAppId: \"ca-app-pub-123/456\" is not an application id "
          "(ca-app-pub-<digits>~<digits>)",
          "data/ads.json: /admobController/androidBannerId: \"banner\" is not an ad unit id "
          "(ca-app-pub-<digits>/<digits>)"}},
        {R"({"placementAdController": {"placementGameID": "12ab", "videoAdPlacementID": "my video",
             "enableTestMode": "yes", "bannerPosition": "Bottom"}})",
         {"data/ads.json: /placementAdController/placementGameID: \"12ab\" is not a game id (digits only)",
          "data/ads.json: /placementAdController/videoAdPlacementID: \"my video\" is not a placement id (letters, "
          "digits and underscores)",
          "data/ads.json: /placementAdController/bannerPosition: \"Bottom\" is not a banner position",
          "data/ads.json: /placementAdController/enableTestMode: \"yes\" is not true or false"}},
        {R"({"houseAds": {"primaryNetwork": {"fillRate": 1.5}, "rewardedVideoSeconds": 0}, "house": {}})",
         {"data/ads.json: /houseAds/primaryNetwork/fillRate: 1.5 is outside 0 to 1",
          "data/ads.json: /houseAds/rewardedVideoSeconds: 0 is outside 1 to 120 seconds",
          "data/ads.json: /house: unknown field"}},
        {R"([])", {"data/ads.json: [] is not an object"}},
    };
    for (const auto& c : cases)
    {
        // A new loader for each case keeps the problems and data of one case out of the next.
        DesignerDataLoader loader("data");
        EXPECT_FALSE(loader.LoadAdsText(c.text)) << c.text;
        // Equality of the whole list also catches a follow-on problem that one slip should not
        // cause.
        EXPECT_EQ(loader.Problems(), c.problems) << c.text;
        EXPECT_EQ(loader.Data().adManager.bannerAdType, BannerAdType::NONE) << "nothing of a faulty file is taken";
    }
}

} // namespace
