#pragma once

#include "engine/EnumNames.h"

#include <cstdint>

namespace Lumora
{

// The network that shows the banner, or none. The numbers are stored in designer data.
enum class BannerAdType : std::int32_t
{
    NONE = 0,
    // The primary network.
    ADMOB = 1,
    // The second network, which addresses its ads by placement.
    PLACEMENT = 2,
};

// The names designers write in ads.json.
inline constexpr Engine::EnumName<BannerAdType> BannerAdTypeNames[] = {
    {"NONE", BannerAdType::NONE}, {"ADMOB", BannerAdType::ADMOB}, {"PLACEMENT", BannerAdType::PLACEMENT}};

} // namespace Lumora
