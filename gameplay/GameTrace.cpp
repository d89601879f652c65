/*
 * Formats a game event as one line of JSON and passes it to the sink. Emit writes the frame and
 * the event name first, then the fields in the order given, each value formatted by the type its
 * variant holds. The sink and the frame sources are thread-local, so they must be set on the
 * thread that emits.
 */
#include "gameplay/GameTrace.h"

#include "engine/Time.h"
#include "engine/World.h"

#include <cmath>
#include <cstdio>

namespace Lumora
{

namespace
{
GameTrace::Sink& TheSink()
{
    thread_local GameTrace::Sink sink;
    return sink;
}

struct FrameSources
{
    GameTrace::FrameCount game;
    GameTrace::FrameCount host;
};

FrameSources& TheFrameSources()
{
    thread_local FrameSources sources;
    return sources;
}

std::uint64_t GameFrame()
{
    const FrameSources& sources = TheFrameSources();
    if (sources.game)
    {
        return sources.game();
    }
    // Zero stands in when there is neither a source nor a current world, so an event can still be
    // traced then.
    return Engine::World::HasCurrent() ? Engine::Time::FrameCount() : 0;
}

void AppendEscaped(std::string& out, const std::string& text)
{
    out += '"';
    for (const char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            }
            else
            {
                out += c;
            }
        }
    }
    out += '"';
}

void AppendValue(std::string& out, const GameTrace::Value& value)
{
    if (const int* i = std::get_if<int>(&value))
    {
        out += std::to_string(*i);
    }
    else if (const std::int64_t* l = std::get_if<std::int64_t>(&value))
    {
        out += std::to_string(*l);
    }
    else if (const double* d = std::get_if<double>(&value))
    {
        // JSON has no notation for NaN or infinity.
        if (!std::isfinite(*d))
        {
            out += "null";
            return;
        }
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.4f", *d);
        out += buffer;
    }
    else if (const bool* b = std::get_if<bool>(&value))
    {
        out += *b ? "true" : "false";
    }
    else
    {
        AppendEscaped(out, std::get<std::string>(value));
    }
}
} // namespace

void GameTrace::SetSink(Sink sink) { TheSink() = std::move(sink); }

void GameTrace::SetFrameSources(FrameCount gameFrame, FrameCount hostFrame)
{
    TheFrameSources() = {std::move(gameFrame), std::move(hostFrame)};
}

std::uint64_t GameTrace::HostFrame()
{
    const FrameSources& sources = TheFrameSources();
    // Without a host source both clocks read the same.
    return sources.host ? sources.host() : GameFrame();
}

bool GameTrace::Enabled() { return static_cast<bool>(TheSink()); }

// At frame 120, the event "saved_level" with level 3 gives
// {"frame":120,"event":"saved_level","level":3}.
void GameTrace::Emit(const char* event, std::initializer_list<std::pair<const char*, Value>> fields)
{
    Sink& sink = TheSink();
    if (!sink)
    {
        return;
    }
    std::string line = "{\"frame\":";
    line += std::to_string(GameFrame());
    line += ",\"event\":";
    AppendEscaped(line, event);
    for (const auto& [key, value] : fields)
    {
        line += ',';
        AppendEscaped(line, key);
        line += ':';
        AppendValue(line, value);
    }
    line += '}';
    sink(line);
}

} // namespace Lumora
