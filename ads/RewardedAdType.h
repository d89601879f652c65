#pragma once

#include <cstdint>

namespace Lumora
{

// A network a rewarded video can come from. The numbers are stored in designer data.
enum class RewardedAdType : std::int32_t
{
    PLACEMENT = 0,
    ADMOB = 1,
};

} // namespace Lumora
