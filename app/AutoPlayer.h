#pragma once

#include "engine/Ref.h"
#include "engine/Vector2.h"

namespace Engine
{
class Button;
class GameObject;
class World;
} // namespace Engine

class PlatformController;

// The built-in player. It plays only through the pointer, as a person would: on the screens it
// taps buttons (claims the daily reward and the level's coins, then plays on), and in a level
// it presses and drags sideways to bring the ball over the next platform, lifting and pressing
// again near the edge of the screen. Called once before every frame.
class AutoPlayer
{
  public:
    void BeforeFrame(Engine::World& world);

  private:
    void SteerBall(Engine::World& world);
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
};
