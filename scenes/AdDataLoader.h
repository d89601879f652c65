#pragma once

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/PlacementAdController.h"
#include "scenes/HouseAdSettings.h"

#include <string>
#include <vector>

namespace Lumora
{

class JsonDocument;

// Loads the ads' settings (ads.json of the designer data folder) and checks them, every problem in
// one pass, one line each, the way the rest of the designer data is reported:
//   data/ads.json: /adManager/bannerAdType: "UNITY" is not a banner network (NONE, ADMOB or PLACEMENT)
// The file holds one record for the ad orchestration, one for each network's controller and one
// for the stand-in networks. A folder without ads.json runs the game without ads.
class AdDataLoader
{
  public:
    static constexpr const char* FileName = "ads.json";

    // When which ad shows and through which network, the networks' ids, and how the stand-in
    // networks behave.
    struct Settings
    {
        AdManager::Settings adManager;
        AdmobController::Settings admobController;
        PlacementAdController::Settings placementAdController;
        HouseAdSettings houseAds;
    };

    explicit AdDataLoader(std::string dataDir);

    // Reads and checks the folder's ads.json. True when no problem was found.
    bool Load();
    // Checks the given text as if it were the folder's ads.json.
    bool LoadText(const std::string& text);

    // The settings read; the defaults (no ads) again when loading found a problem.
    const Settings& Ads() const { return settings; }
    const std::vector<std::string>& Problems() const { return problems; }

  private:
    bool Finish(const JsonDocument& document);

    std::string dataDir;
    std::string label;
    Settings settings;
    std::vector<std::string> problems;
};

} // namespace Lumora
