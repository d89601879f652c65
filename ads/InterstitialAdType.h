#pragma once

#include <cstdint>

// A network an interstitial can come from. The numbers are stored in designer data.
enum class InterstitialAdType : std::int32_t
{
    PLACEMENT = 0,
    ADMOB = 1,
};
