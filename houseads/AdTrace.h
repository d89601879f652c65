#pragma once

#include "gameplay/GameTrace.h"

#include <string>

namespace Lumora
{

// One line of the trace for what a stand-in ad network did: which network, which kind of ad
// ("banner", "interstitial", "rewarded") and what happened ("requested", "loaded", "failed",
// "shown", "closed", "rewarded"). Written on the main thread, where the network decides it, so
// the trace of a seeded run is the same every time. An ad's frames go on while the game stands
// still under it: "host_frame" counts them.
inline void AdTrace(const char* network, const char* kind, const char* what)
{
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("ad", {{"network", std::string(network)},
                               {"kind", std::string(kind)},
                               {"what", std::string(what)},
                               {"host_frame", static_cast<std::int64_t>(GameTrace::HostFrame())}});
    }
}

} // namespace Lumora
