#pragma once

#include <cstdint>

namespace Lumora
{

// A network an interstitial can come from. The numbers are stored in designer data.
enum class InterstitialAdType : std::int32_t
{
    PLACEMENT = 0,
    ADMOB = 1,
};

} // namespace Lumora
