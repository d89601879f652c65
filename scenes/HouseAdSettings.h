#pragma once

namespace Lumora
{

// How the game's stand-in ad networks behave: no real ad SDK runs on a desktop or in a test, so
// each network shows the game's own house ads, loads them after a while and sometimes has none
// to give, as a real network does.
struct HouseAdSettings
{
    struct Network
    {
        // Seconds from a load request to its answer.
        float loadSeconds = 1.5f;
        // The chance that a load fills; the rest fail.
        float fillRate = 0.8f;
    };

    Network primaryNetwork;
    Network secondaryNetwork{2.5f, 0.7f};
    // Seconds before an interstitial offers its close button.
    float interstitialCloseDelay = 3.0f;
    // Length of a rewarded video, to its reward.
    float rewardedVideoSeconds = 15.0f;
};

} // namespace Lumora
