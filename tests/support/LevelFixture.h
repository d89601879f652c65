#pragma once

#include "gameplay/IngameState.h"
#include "gameplay/LevelConfig.h"
#include "scenes/DesignerData.h"
#include "tests/support/ClipRecorder.h"
#include "tests/support/GameFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Lumora
{
class CameraController;
class EffectManager;
class IngameManager;
class PlatformController;
class PlayerController;
class PoolManager;
class CoinManager;
class GameContent;
class ServicesManager;
class SoundManager;
} // namespace Lumora

// The real "Ingame" scene built from a small hand-made designer table: the level manager, the
// ball, the camera with the recycler under it, the pool with a template for every shape and
// size, the effects and the long-lived services. Tests choose the level table and settings,
// start the level and drive it frame by frame; every GameStateChanged raised is written down
// in `states`, and every clip played in `audio`.
class LevelFixture : public GameFixture
{
  protected:
    explicit LevelFixture(std::uint64_t seed = 1);
    ~LevelFixture() override;

    // Designer data with a template for every shape and size, the default settings of the level
    // manager, the ball and the camera, and no level.
    static Lumora::DesignerData BaseData();
    // A group that yields exactly `platforms` platforms of one shape and size standing still at
    // x = 0, `distance` apart, without coins.
    static Lumora::PlatformConfig::Fields StillGroup(int platforms, int distance = 3,
                                                     Lumora::PlatformType type = Lumora::PlatformType::SQUARE,
                                                     Lumora::PlatformSize size = Lumora::PlatformSize::BIG);
    // Two clearly different colour pairs.
    static std::vector<Lumora::PlatformColorsConfig> TwoPairs();
    // A record serving levels [minLevel, maxLevel) with these groups and the two colour pairs.
    static Lumora::LevelConfig Level(std::vector<Lumora::PlatformConfig::Fields> groups, int jumpSteps = 10,
                                     int minLevel = 1, int maxLevel = 1000);
    // Designer data with one record of still groups, one group per entry of `platformsPerGroup`.
    static Lumora::DesignerData StillLevel(std::vector<int> platformsPerGroup, int jumpSteps = 10);

    // Builds "Ingame" from `data` now; its first frame has not run yet.
    void LoadLevel(const Lumora::DesignerData& data);
    // LoadLevel and the first frame.
    void StartLevel(const Lumora::DesignerData& data);
    // Only the long-lived services, in a scene of their own ("Services"), built now.
    void LoadServices();

    Lumora::IngameManager& Manager() const;
    Lumora::PlayerController& Ball() const;
    Lumora::PoolManager& Pool() const;
    Lumora::EffectManager& Effects() const;
    Lumora::ServicesManager& Services() const;
    Lumora::CoinManager& Coins() const;
    Lumora::SoundManager& Sound() const;

    // Steps until `done` holds (checked after every frame), at most `maxFrames`. True when it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 1200);
    // Steps until the ball's TargetY changes, that is until it lands on another platform.
    bool StepUntilLanding(int maxFrames = 600);

    static float Height(const Lumora::PlatformController* platform);
    // The ball's position in the main camera's viewport (0 = bottom edge, 1 = top edge).
    Engine::Vector3 BallViewport() const;
    // How often GameStateChanged carried `state`.
    int CountState(Lumora::IngameState state) const;

    std::vector<Lumora::IngameState> states;
    ClipRecorder audio;

  private:
    std::shared_ptr<const Lumora::GameContent> content;
};
