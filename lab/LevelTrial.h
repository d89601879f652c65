#pragma once

#include "app/PlayerSkill.h"
#include "gameplay/PlatformSize.h"
#include "gameplay/PlatformType.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Lumora
{

class GameContent;

// What one player of one skill did on one level: it plays the level from its start, again after
// every fall, until it completes it or has tried MaxAttempts times. Every attempt is counted.
struct LevelTrialResult
{
    static constexpr int ShapeSizes = Lumora::PlatformTypeCount * Lumora::PlatformSizeCount;
    static int ShapeSizeIndex(Lumora::PlatformType type, Lumora::PlatformSize size)
    {
        return static_cast<int>(type) * Lumora::PlatformSizeCount + static_cast<int>(size);
    }

    int attempts = 0;
    bool won = false;
    // Seconds of game time: of the attempt that completed the level, and of all attempts.
    double winSeconds = 0.0;
    double seconds = 0.0;
    // Sums over the attempts: the platforms of each attempt's plan, then what was placed of it
    // before the attempt ended.
    long platforms = 0;
    long movingPlatforms = 0;
    long coinsPlaced = 0;
    long coinsCollected = 0;
    long recolours = 0;
    // Falls, by the shape and size of the platform the ball was heading for.
    std::array<int, ShapeSizes> falls{};
};

// One player on a fresh world of its own: its own seeded draws, stored settings in memory only
// (the saved level set to the level played), no window, no sound, no ads. Nothing is shared with
// another trial but the designer data, which is only read, so trials run on any thread.
class LevelTrial
{
  public:
    static constexpr int MaxAttempts = 10;
    // An attempt that is neither won nor lost after this much game time counts as a fall.
    static constexpr float MaxAttemptSeconds = 600.0f;

    static LevelTrialResult Play(const std::shared_ptr<const Lumora::GameContent>& content, int level,
                                 const PlayerSkill& skill, std::uint64_t seed);
};

} // namespace Lumora
