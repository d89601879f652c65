#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

namespace Lumora
{

// One JSON line per game event, for `--trace`. Nothing is built unless a sink is attached, so
// the game pays nothing for it in ordinary play.
//
// Every line begins with one clock, "frame": the game's own stepped frame, which stands still
// while a full-screen ad holds the game, so the lines of a run never go back. The host sets where
// both counts are read; the lines of the ads also carry "host_frame", the frames the host has
// run, ad frames included.
class GameTrace
{
  public:
    using Value = std::variant<int, std::int64_t, double, bool, std::string>;
    using Sink = std::function<void(const std::string& line)>;
    using FrameCount = std::function<std::uint64_t()>;

    static void SetSink(Sink sink);
    // Without a source, the frame is that of the current world.
    static void SetFrameSources(FrameCount gameFrame, FrameCount hostFrame);
    static std::uint64_t HostFrame();
    static bool Enabled();
    static void Emit(const char* event, std::initializer_list<std::pair<const char*, Value>> fields);
};

} // namespace Lumora
