#pragma once

#include "engine/EnumNames.h"

#include <cstdint>

namespace Lumora
{

// A network a rewarded video can come from. The numbers are stored in designer data.
enum class RewardedAdType : std::int32_t
{
    PLACEMENT = 0,
    ADMOB = 1,
};

// The names designers write in ads.json.
inline constexpr Engine::EnumName<RewardedAdType> RewardedAdTypeNames[] = {{"PLACEMENT", RewardedAdType::PLACEMENT},
                                                                           {"ADMOB", RewardedAdType::ADMOB}};

} // namespace Lumora
