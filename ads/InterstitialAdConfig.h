#pragma once

#include "ads/InterstitialAdType.h"
#include "gameplay/IngameState.h"

#include <cstdint>
#include <vector>

namespace Lumora
{

// One interstitial rule: every GameStateCountForShowingAd-th time the level enters
// GameStateForShowingAd, an interstitial is shown after ShowAdDelay seconds from the first
// network of the list that has one ready.
struct InterstitialAdConfig
{
    IngameState GameStateForShowingAd = Ingame_GameOver;
    std::int32_t GameStateCountForShowingAd = 3;
    float ShowAdDelay = 0.2f;
    std::vector<InterstitialAdType> ListInterstitialAdType;
};

} // namespace Lumora
