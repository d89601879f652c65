#pragma once

#include "engine/EnumNames.h"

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

// The names the trace and ads.json use.
inline constexpr Engine::EnumName<IngameState> IngameStateNames[] = {{"Ingame_Playing", Ingame_Playing},
                                                                     {"Ingame_Revive", Ingame_Revive},
                                                                     {"Ingame_GameOver", Ingame_GameOver},
                                                                     {"Ingame_CompletedLevel", Ingame_CompletedLevel}};

} // namespace Lumora
