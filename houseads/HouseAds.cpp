/*
 * Connects both ad networks to one stage and one notification queue, and moves them on together
 * once a frame. The order in Step matters: taps and loads come first, and what they caused is
 * delivered last.
 */
#include "houseads/HouseAds.h"

#include "scenes/DesignerData.h"

namespace Lumora
{

namespace
{
// Each network and the stage draw from numbers of their own, all from the run's seed.
constexpr std::uint64_t StageSeed = 0x5eed0001;
constexpr std::uint64_t PrimarySeed = 0x5eed0002;
constexpr std::uint64_t SecondarySeed = 0x5eed0003;

// The interstitial placement is read from the field named for video ads; rewarded videos have a
// field of their own.
HouseSecondaryAdNetwork::Placements PlacementsOf(const DesignerData& data)
{
    HouseSecondaryAdNetwork::Placements placements;
    placements.banner = data.placementAdController.bannerAdPlacementID;
    placements.interstitial = data.placementAdController.videoAdPlacementID;
    placements.rewardedVideo = data.placementAdController.rewardedVideoAdPlacementID;
    return placements;
}
} // namespace

HouseAds::HouseAds(const DesignerData& data, std::uint64_t seed, int screenWidth, int screenHeight)
    : stage(data, data.houseAds, seed ^ StageSeed, screenWidth, screenHeight),
      primary(stage, notifications, data.houseAds.primaryNetwork, seed ^ PrimarySeed),
      secondary(stage, notifications, data.houseAds.secondaryNetwork, PlacementsOf(data), seed ^ SecondarySeed)
{
}

void HouseAds::Step(float step)
{
    stage.Step(step);
    primary.Advance(step);
    secondary.Advance(step);
    // Last, so that a close tapped or a load finished in this frame is heard in this frame.
    notifications.Deliver();
}

} // namespace Lumora
