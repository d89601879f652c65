#pragma once

#include <cstdint>

namespace Lumora
{

// State of the level in play. Ingame_GameOver is also the state before the level has started.
enum IngameState : std::int32_t
{
    Ingame_Playing = 0,
    Ingame_Revive = 1,
    Ingame_GameOver = 2,
    Ingame_CompletedLevel = 3,
};

} // namespace Lumora
