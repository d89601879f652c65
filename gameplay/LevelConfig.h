#pragma once

#include "engine/Color.h"
#include "gameplay/PlatformColorsConfig.h"
#include "gameplay/PlatformConfig.h"
#include "gameplay/SoundClip.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Lumora
{

// One row of the level table: serves the levels n with MinLevel <= n < MaxLevel, so the default
// bounds 1 and 1 serve no level at all.
class LevelConfig
{
  public:
    struct Fields
    {
        std::int32_t minLevel = 1;
        std::int32_t maxLevel = 1;
        Engine::Color backgroundTopColor = Engine::Color::White();
        Engine::Color backgroundBottomColor = Engine::Color::White();
        SoundClip musicClip;
        std::int32_t jumpSteps = 10;
        std::vector<PlatformColorsConfig> listPlatformColorsConfig;
        std::vector<PlatformConfig> listPlatformConfig;
    };

    LevelConfig() : LevelConfig(Fields{}) {}
    explicit LevelConfig(Fields fields)
        : minLevel(fields.minLevel), maxLevel(fields.maxLevel), backgroundTopColor(fields.backgroundTopColor),
          backgroundBottomColor(fields.backgroundBottomColor), musicClip(std::move(fields.musicClip)),
          jumpSteps(fields.jumpSteps), listPlatformColorsConfig(std::move(fields.listPlatformColorsConfig)),
          listPlatformConfig(std::move(fields.listPlatformConfig))
    {
    }

    int MinLevel() const { return minLevel; }
    int MaxLevel() const { return maxLevel; }
    const Engine::Color& BackgroundTopColor() const { return backgroundTopColor; }
    const Engine::Color& BackgroundBottomColor() const { return backgroundBottomColor; }
    const SoundClip& MusicClip() const { return musicClip; }
    int JumpSteps() const { return jumpSteps; }
    // The level manager keeps a reference to this list for the whole run, so the record must
    // outlive the level scene (the table is never changed while the game runs).
    const std::vector<PlatformColorsConfig>& ListPlatformColorsConfig() const { return listPlatformColorsConfig; }
    const std::vector<PlatformConfig>& ListPlatformConfig() const { return listPlatformConfig; }

  private:
    std::int32_t minLevel;
    std::int32_t maxLevel;
    Engine::Color backgroundTopColor;
    Engine::Color backgroundBottomColor;
    SoundClip musicClip;
    std::int32_t jumpSteps;
    std::vector<PlatformColorsConfig> listPlatformColorsConfig;
    std::vector<PlatformConfig> listPlatformConfig;
};

} // namespace Lumora
