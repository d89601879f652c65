#pragma once

#include "engine/EnumNames.h"

#include <cstdint>

namespace Lumora
{

// A network an interstitial can come from. The numbers are stored in designer data.
enum class InterstitialAdType : std::int32_t
{
    PLACEMENT = 0,
    ADMOB = 1,
};

// The names designers write in ads.json.
inline constexpr Engine::EnumName<InterstitialAdType> InterstitialAdTypeNames[] = {
    {"PLACEMENT", InterstitialAdType::PLACEMENT}, {"ADMOB", InterstitialAdType::ADMOB}};

} // namespace Lumora
