#pragma once

#include <cstdint>

namespace Lumora
{

// State of the ball: waiting for the level to start, in play, fallen, level completed.
enum PlayerState : std::int32_t
{
    Player_Prepare = 0,
    Player_Living = 1,
    Player_Died = 2,
    Player_CompletedLevel = 3,
};

} // namespace Lumora
