#pragma once

#include "ads/AdManager.h"
#include "ads/AdmobController.h"
#include "ads/PlacementAdController.h"
#include "gameplay/LevelConfig.h"
#include "gameplay/PlatformSize.h"
#include "gameplay/PlatformType.h"
#include "scenes/CharacterData.h"
#include "scenes/HouseAdSettings.h"
#include "services/DailyRewardItem.h"
#include "services/ShareManager.h"

#include <cstdint>
#include <vector>

namespace Lumora
{

// Everything designers set, loaded from the data folder and checked by DesignerDataLoader. The
// scene builders read it; nothing changes it once the game runs.
class DesignerData
{
  public:
    // The measures of one platform template of the pool (one per shape and size). Every platform is
    // a prism of its shape: the body, the inner part standing out of the body's top, and the round
    // centre on top of both that the ball aims for.
    struct PlatformTemplate
    {
        PlatformType platformType = PlatformType::SQUARE;
        PlatformSize platformSize = PlatformSize::SMALL;
        float bodyRadius = 0.0f;
        float bodyHeight = 0.0f;
        float innerRadius = 0.0f;
        float innerHeight = 0.0f;
        float centerRadius = 0.0f;
    };

    // Settings of the level manager of the "Ingame" scene.
    struct IngameSettings
    {
        std::int32_t testingLevel = 0;
        float reviveWaitTime = 5.0f;
        std::int32_t startPlatforms = 10;
    };

    // Settings of the ball.
    struct PlayerSettings
    {
        float thresholdSpeed = 100.0f;
        float swipeSmoothTime = 0.08f;
        float fallDownVelocity = -60.0f;
    };

    // Settings of the camera that follows the ball.
    struct CameraSettings
    {
        float smoothTime = 0.2f;
    };

    // The level table, in table order: the first record serving a level is the one played.
    std::vector<LevelConfig> levels;
    std::vector<PlatformTemplate> platforms;
    IngameSettings ingameManager;
    PlayerSettings playerController;
    CameraSettings cameraController;
    // The character catalogue, in catalogue order; empty leaves the classic ball alone.
    std::vector<CharacterData> characters;
    // The daily reward calendar in calendar order (rewards.json, read by RewardDataLoader).
    std::vector<DailyRewardItem> dailyRewards;
    // The texts and web addresses of the sharing service (share.json, read by ShareDataLoader).
    ShareManager::Settings share;
    // When which ad shows and through which network, the networks' ids, and how the stand-in
    // networks behave (ads.json).
    AdManager::Settings adManager;
    AdmobController::Settings admobController;
    PlacementAdController::Settings placementAdController;
    HouseAdSettings houseAds;

    // The first template of that shape and size, as the pool would pick it; nullptr when none.
    const PlatformTemplate* FindPlatformTemplate(PlatformType type, PlatformSize size) const;
};

} // namespace Lumora
