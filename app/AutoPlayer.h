#pragma once

#include "engine/Vector2.h"

namespace Engine
{
class World;
}

class PlatformController;

// The built-in player. It plays only through the pointer, as a person would: it presses, drags
// sideways to bring the ball over the next platform, and lifts and presses again near the edge
// of the screen. Called once before every frame.
class AutoPlayer
{
public:
    void BeforeFrame(Engine::World& world);

private:
    void SteerBall(Engine::World& world);

    const PlatformController* next = nullptr;
    float nextForTargetY = 0.0f;
    bool held = false;
    Engine::Vector2 finger;
    int framesUntilPress = 0;
};
