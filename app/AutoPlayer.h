#pragma once

#include "app/PlayerSkill.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"

#include <array>
#include <cstdint>

namespace Engine
{
class Button;
class GameObject;
class World;
} // namespace Engine

namespace Lumora
{

class HouseAdStage;
class PlatformController;

// The built-in player. It plays only through the pointer, as a person would: on the screens it
// taps buttons (claims the daily reward and the level's coins, then plays on), and in a level
// it presses and drags sideways to bring the ball over the next platform, lifting and pressing
// again near the edge of the screen. Called once before every frame.
//
// Like a person it takes the offers of the ads now and then: it asks for the revive, sometimes
// doubles its coins, goes back to the title now and then and sometimes takes the free coins of
// the daily reward; it watches some videos to the end and skips others, and closes
// interstitials. Every such choice is drawn from numbers seeded by the run's seed.
class AutoPlayer
{
  public:
    void SetSeed(std::uint64_t seed);
    // How well it steers (the expert by default). Its errors are drawn from a stream of their
    // own, seeded by `seed`, so the screens' choices stay as they were. Call after SetSeed.
    void SetSkill(const PlayerSkill& skill, std::uint64_t seed);
    void BeforeFrame(Engine::World& world);
    // Instead of BeforeFrame while a full-screen ad holds the game.
    void BeforeAdFrame(HouseAdStage& stage);

  private:
    void SteerBall(Engine::World& world);
    // Where a player of the skill believes the platform to be, from where it really is.
    float PerceivedTargetX(float targetX, bool newTarget);
    float AimDraw();
    // Picks the next button to tap on whatever screen is up; null when there is nothing to do.
    Engine::Button* ChooseButton();
    void Tap(Engine::World& world, const Engine::Button& button);

    // A new level replaces every platform, so the one aimed at must be able to tell it is gone.
    Engine::Ref<const PlatformController> next;
    float nextForTargetY = 0.0f;
    bool held = false;
    Engine::Vector2 finger;
    int framesUntilPress = 0;

    // Screens: a tap is a press in one frame and a release in the next; after it the player
    // waits for the screen to settle before the next one.
    bool tapping = false;
    float screenWait = 0.0f;
    bool visitedRewards = false;
    bool claimedReward = false;

    // The skill: a short memory of where the platform was, the aim error of this jump and the
    // player's steering habit.
    PlayerSkill skill;
    Engine::RandomState skillRandom;
    std::array<float, 64> seenTargetX{};
    int seenCount = 0;
    int seenAt = 0;
    float aimError = 0.0f;
    float steeringFactor = 1.0f;

    // The choices, one draw per screen or ad as it comes up.
    Engine::RandomState random;
    bool endScreenPlanned = false;
    bool wantsDoubleCoins = false;
    bool goesHome = false;
    bool rewardsPlanned = false;
    bool wantsFreeCoins = false;
    bool adPlanned = false;
    bool watchesVideo = true;
    float adWait = 0.0f;
};

} // namespace Lumora
