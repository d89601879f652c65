/*
 * Reads the settings of the ads from a JSON file in the data folder, or from text, and takes them
 * all or not at all. Load and LoadText both go back to the defaults, parse into a JsonDocument and
 * pass its root to ReadAds, which hands each section to a reader of its own. Those readers write
 * straight into the settings and report faults to the document without stopping. Finish then
 * collects the problems and, if there are any, throws away what was read.
 */
#include "scenes/AdDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "scenes/JsonDocument.h"
#include "scenes/RecordReader.h"

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

namespace Lumora
{

namespace
{

using nlohmann::json;

// Looks at the characters from `from` up to but not including `to`. An empty stretch is refused,
// so an id with nothing before or after its separator does not pass.
bool AllDigits(const std::string& text, std::size_t from, std::size_t to)
{
    if (from >= to)
    {
        return false;
    }
    for (std::size_t i = from; i < to; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            return false;
        }
    }
    return true;
}

// The primary network's ids: "ca-app-pub-<publisher digits>" then "~<digits>" for the
// application and "/<digits>" for an ad unit.
bool IsAdmobId(const std::string& text, char separator)
{
    const std::string prefix = "ca-app-pub-";
    // A text shorter than the prefix compares unequal here, so the search below never starts past
    // its end.
    if (text.compare(0, prefix.size(), prefix) != 0)
    {
        return false;
    }
    // Splits at the first separator after the prefix. For "ca-app-pub-12~34" that is place 13,
    // with digits wanted in 11 to 12 and 14 to 15. A second separator lands in the last stretch
    // and fails the digit test, and an ad unit's id offered as an application's has no "~" to
    // find.
    const std::size_t split = text.find(separator, prefix.size());
    return split != std::string::npos && AllDigits(text, prefix.size(), split) &&
           AllDigits(text, split + 1, text.size());
}

// A placement id of the second network: letters, digits and underscores.
bool IsPlacementId(const std::string& text)
{
    // The loop below would let an empty text through.
    if (text.empty())
    {
        return false;
    }
    for (char c : text)
    {
        // The cast matters: isalnum is undefined for the negative values a plain char can have
        // outside ASCII.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
        {
            return false;
        }
    }
    return true;
}

// The separator serves both the test and the message, so the form shown to the designer is the one
// that was checked.
void CheckAdmobId(RecordReader& reader, const char* key, const std::string& text, char separator, const char* what)
{
    if (!IsAdmobId(text, separator))
    {
        reader.Fail(key, JsonDocument::Shown(json(text)) + " is not " + what + " (ca-app-pub-<digits>" +
                             std::string(1, separator) + "<digits>)");
    }
}

// Delays of the ads, in seconds: long enough for any pause a designer wants, short enough that
// an ad never seems lost.
constexpr double MaxAdDelay = 60.0;

// Replaces `out` as a whole when the file has the list, and leaves it alone when there is none to
// read. An empty list therefore clears the rules.
void ReadInterstitialRules(JsonDocument& report, RecordReader& manager, std::vector<InterstitialAdConfig>& out)
{
    const json* list = manager.List("listShowInterstitialAdConfig");
    if (list == nullptr)
    {
        return;
    }
    std::vector<InterstitialAdConfig> rules;
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        // Ends in the entry's place in the list, counted from 0, so a problem can be traced to its
        // rule.
        const std::string pointer = manager.At("listShowInterstitialAdConfig") + "/" + std::to_string(i);
        if (!RecordReader::IsRecord(report, (*list)[i], pointer))
        {
            // Goes on with the next entry, so one load can report the faults of several rules.
            continue;
        }
        InterstitialAdConfig rule;
        RecordReader reader(report, (*list)[i], pointer);
        reader.Named("GameStateForShowingAd", rule.GameStateForShowingAd, IngameStateNames, "a level state");
        // The range is looked at only after a successful read, so a value that could not be read
        // does not bring a second complaint. The other numbers here follow the same pattern.
        if (reader.Int("GameStateCountForShowingAd", rule.GameStateCountForShowingAd))
        {
            reader.InRange("GameStateCountForShowingAd", rule.GameStateCountForShowingAd, 1, 1000,
                           " (1 shows an ad every time)");
        }
        if (reader.Float("ShowAdDelay", rule.ShowAdDelay))
        {
            reader.InRange("ShowAdDelay", rule.ShowAdDelay, 0, MaxAdDelay, " seconds");
        }
        reader.NamedList("ListInterstitialAdType", rule.ListInterstitialAdType, InterstitialAdTypeNames,
                         "an ad network (ADMOB or PLACEMENT)");
        reader.Finish();
        // Asked last, once every read and range check and Finish have had their say. A rule with a
        // fault never joins the list.
        if (reader.Clean())
        {
            rules.push_back(std::move(rule));
        }
    }
    out = std::move(rules);
}

// Fills `s` in place, on top of the defaults that Load or LoadText put there.
void ReadAdManager(JsonDocument& report, const json& record, AdManager::Settings& s)
{
    RecordReader reader(report, record, "/adManager");
    reader.Named("bannerAdType", s.bannerAdType, BannerAdTypeNames, "a banner network (NONE, ADMOB or PLACEMENT)");
    if (reader.Float("showingBannerAdDelay", s.showingBannerAdDelay))
    {
        reader.InRange("showingBannerAdDelay", s.showingBannerAdDelay, 0, MaxAdDelay, " seconds");
    }
    ReadInterstitialRules(report, reader, s.listShowInterstitialAdConfig);
    if (reader.Float("showingRewardedVideoAdDelay", s.showingRewardedVideoAdDelay))
    {
        reader.InRange("showingRewardedVideoAdDelay", s.showingRewardedVideoAdDelay, 0, MaxAdDelay, " seconds");
    }
    reader.NamedList("listRewardedAdType", s.listRewardedAdType, RewardedAdTypeNames,
                     "an ad network (ADMOB or PLACEMENT)");
    // Remembered because the comparison with the maximum below makes sense only if the minimum was
    // read.
    const bool minRead = reader.Int("minRewardedCoins", s.minRewardedCoins);
    if (minRead)
    {
        reader.InRange("minRewardedCoins", s.minRewardedCoins, 0, 1000000, " coins");
    }
    if (reader.Int("maxRewardedCoins", s.maxRewardedCoins))
    {
        reader.InRange("maxRewardedCoins", s.maxRewardedCoins, 0, 1000000, " coins");
        // Equal values are fine and give a fixed reward range. A minimum of 50 with a maximum of
        // 20 is reported on the maximum, even though each is within its own limits.
        if (minRead && s.maxRewardedCoins < s.minRewardedCoins)
        {
            reader.Fail("maxRewardedCoins", std::to_string(s.maxRewardedCoins) + " is below minRewardedCoins " +
                                                std::to_string(s.minRewardedCoins));
        }
    }
    if (reader.Float("rewardDelay", s.rewardDelay))
    {
        reader.InRange("rewardDelay", s.rewardDelay, 0, MaxAdDelay, " seconds");
    }
    reader.Finish();
}

void ReadAdmobController(JsonDocument& report, const json& record, AdmobController::Settings& s)
{
    RecordReader reader(report, record, "/admobController");
    // Ids left out stay empty: a game that does not use the network needs none.
    if (reader.Text("androidAdmobAppId", s.androidAdmobAppId) && reader.Has("androidAdmobAppId"))
    {
        // Has limits this check to an id the file really gives; IsAdmobId would turn down an empty
        // one.
        CheckAdmobId(reader, "androidAdmobAppId", s.androidAdmobAppId, '~', "an application id");
    }
    // Pairs each key with the field it fills, so the ad units share one loop and one rule. A new
    // unit needs only a line here.
    const std::pair<const char*, std::string*> units[] = {
        {"androidBannerId", &s.androidBannerId},
        {"androidInterstitialId", &s.androidInterstitialId},
        {"androidRewardedBaseVideoId", &s.androidRewardedBaseVideoId}};
    for (const auto& [key, target] : units)
    {
        if (reader.Text(key, *target) && reader.Has(key))
        {
            // Ad units are split by "/", where the application id above has "~".
            CheckAdmobId(reader, key, *target, '/', "an ad unit id");
        }
    }
    // The names come from the primary network; the other controller's positions are looked up in
    // the secondary network's own table.
    reader.Named("bannerPosition", s.bannerPosition, Engine::PrimaryAdNetwork::BannerPositionNames,
                 "a banner position");
    reader.Finish();
}

void ReadPlacementAdController(JsonDocument& report, const json& record, PlacementAdController::Settings& s)
{
    RecordReader reader(report, record, "/placementAdController");
    // There is no Has test here, unlike for the ids of the other network: once Text succeeds,
    // whatever the field holds must be digits, and an empty id fails.
    if (reader.Text("placementGameID", s.placementGameID) && !AllDigits(s.placementGameID, 0, s.placementGameID.size()))
    {
        reader.Fail("placementGameID",
                    JsonDocument::Shown(json(s.placementGameID)) + " is not a game id (digits only)");
    }
    const std::pair<const char*, std::string*> placements[] = {
        {"bannerAdPlacementID", &s.bannerAdPlacementID},
        {"videoAdPlacementID", &s.videoAdPlacementID},
        {"rewardedVideoAdPlacementID", &s.rewardedVideoAdPlacementID}};
    for (const auto& [key, target] : placements)
    {
        // IsPlacementId refuses an empty text as well, so a placement cannot be switched off by
        // blanking its id.
        if (reader.Text(key, *target) && !IsPlacementId(*target))
        {
            reader.Fail(key, JsonDocument::Shown(json(*target)) +
                                 " is not a placement id (letters, digits and underscores)");
        }
    }
    reader.Named("bannerPosition", s.bannerPosition, Engine::SecondaryAdNetwork::BannerPositionNames,
                 "a banner position");
    reader.Bool("enableTestMode", s.enableTestMode);
    reader.Finish();
}

// Serves both networks; the caller passes the pointer, so that a problem names the right one of
// the two.
void ReadHouseAdNetwork(JsonDocument& report, const json& record, const std::string& pointer,
                        HouseAdSettings::Network& s)
{
    if (!RecordReader::IsRecord(report, record, pointer))
    {
        return;
    }
    RecordReader reader(report, record, pointer);
    if (reader.Float("loadSeconds", s.loadSeconds))
    {
        reader.InRange("loadSeconds", s.loadSeconds, 0, MaxAdDelay, " seconds");
    }
    if (reader.Float("fillRate", s.fillRate))
    {
        // A share, from 0 to 1, not a percentage: 50 is out of range where 0.5 is meant.
        reader.InRange("fillRate", s.fillRate, 0, 1);
    }
    reader.Finish();
}

void ReadHouseAds(JsonDocument& report, const json& record, HouseAdSettings& s)
{
    RecordReader reader(report, record, "/houseAds");
    // Without a record to read, the network keeps its defaults.
    if (const json* primary = reader.Record("primaryNetwork"))
    {
        ReadHouseAdNetwork(report, *primary, reader.At("primaryNetwork"), s.primaryNetwork);
    }
    if (const json* secondary = reader.Record("secondaryNetwork"))
    {
        ReadHouseAdNetwork(report, *secondary, reader.At("secondaryNetwork"), s.secondaryNetwork);
    }
    if (reader.Float("interstitialCloseDelay", s.interstitialCloseDelay))
    {
        // Has a tighter limit of its own, 30 seconds, not the MaxAdDelay of the other delays.
        reader.InRange("interstitialCloseDelay", s.interstitialCloseDelay, 0, 30, " seconds");
    }
    if (reader.Float("rewardedVideoSeconds", s.rewardedVideoSeconds))
    {
        // Starts at 1, so a video of no length is refused.
        reader.InRange("rewardedVideoSeconds", s.rewardedVideoSeconds, 1, 120, " seconds");
    }
    reader.Finish();
}

// Every section is optional: one that yields no record is skipped and its settings stay at their
// defaults. A fault in one section does not keep the next from being read.
void ReadAds(JsonDocument& report, const json& root, AdDataLoader::Settings& data)
{
    if (!RecordReader::IsRecord(report, root, ""))
    {
        return;
    }
    RecordReader file(report, root, "");
    if (const json* manager = file.Record("adManager"))
    {
        ReadAdManager(report, *manager, data.adManager);
    }
    if (const json* admob = file.Record("admobController"))
    {
        ReadAdmobController(report, *admob, data.admobController);
    }
    if (const json* placement = file.Record("placementAdController"))
    {
        ReadPlacementAdController(report, *placement, data.placementAdController);
    }
    if (const json* house = file.Record("houseAds"))
    {
        ReadHouseAds(report, *house, data.houseAds);
    }
    file.Finish();
}

} // namespace

// Only stores the folder and builds the label; no file is opened until Load. The label is made
// from dataDir because `folder` has been moved from by then, so dataDir must stay declared before
// label in the class.
AdDataLoader::AdDataLoader(std::string folder)
    : dataDir(std::move(folder)), label(DesignerDataLoader::FolderLabel(dataDir) + "/" + FileName)
{
}

bool AdDataLoader::Load()
{
    // Starting from the defaults keeps values of an earlier load from showing through where the
    // new file is silent.
    settings = Settings{};
    problems.clear();
    JsonDocument document(label);
    // A file that is not there is no fault in itself: the defaults stay, and the load succeeds as
    // long as the document holds no problem.
    if (document.LoadIfPresent((std::filesystem::path(dataDir) / FileName).string()))
    {
        ReadAds(document, document.Root(), settings);
    }
    return Finish(document);
}

// Goes the same way as Load, with the same label in front of its problems, but takes the JSON from
// the caller and not from the disk.
bool AdDataLoader::LoadText(const std::string& text)
{
    settings = Settings{};
    problems.clear();
    JsonDocument document(label);
    if (document.Parse(text))
    {
        ReadAds(document, document.Root(), settings);
    }
    return Finish(document);
}

// The common end of both loads. True means the settings can be used, be they read or default.
bool AdDataLoader::Finish(const JsonDocument& document)
{
    // Copied out because the document is a local of the caller and is gone once the load returns.
    problems = document.Problems();
    // One fault anywhere drops everything: a delay of 90 seconds in the house ads also sends the
    // ad manager's settings back to their defaults.
    if (!problems.empty())
    {
        // Only settings without a fault are taken.
        settings = Settings{};
        return false;
    }
    return true;
}

} // namespace Lumora
