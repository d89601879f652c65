#pragma once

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

} // namespace Lumora
