#pragma once

#include "ads/AdManager.h"
#include "gameplay/IngameManager.h"
#include "scenes/DesignerData.h"
#include "services/ServicesManager.h"
#include "tests/support/LevelFixture.h"

#include <string>
#include <vector>

// A level with the real services, their ad controllers plugged into the fixture's scriptable
// networks, and the ad settings each test chooses.
class AdLevelFixture : public LevelFixture
{
  protected:
    Lumora::DesignerData Data(const Lumora::AdManager::Settings& ads) const
    {
        Lumora::DesignerData data = StillLevel({6});
        data.adManager = ads;
        data.admobController.androidAdmobAppId = "ca-app-pub-1~2";
        data.admobController.androidInterstitialId = "ca-app-pub-1/3";
        data.admobController.androidRewardedBaseVideoId = "ca-app-pub-1/4";
        data.admobController.androidBannerId = "ca-app-pub-1/5";
        data.placementAdController.placementGameID = "1234567";
        return data;
    }

    void Start(const Lumora::AdManager::Settings& ads)
    {
        StartLevel(Data(ads));
        Step();
    }

    Lumora::AdManager& Ads() const { return *Services().AdManager(); }

    // One more game over: the level goes back into play first, so the state really changes.
    void GameOverAgain()
    {
        Manager().PlayingGame();
        Manager().GameOver();
        StepSeconds(0.3f);
    }

    int SecondaryShows(const std::string& placement) const
    {
        int shows = 0;
        for (const std::string& call : secondaryAds.ShowCalls())
        {
            shows += call == placement ? 1 : 0;
        }
        return shows;
    }
};
