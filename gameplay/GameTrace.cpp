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
    else if (const double* d = std::get_if<double>(&value))
    {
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

bool GameTrace::Enabled() { return static_cast<bool>(TheSink()); }

void GameTrace::Emit(const char* event, std::initializer_list<std::pair<const char*, Value>> fields)
{
    Sink& sink = TheSink();
    if (!sink)
    {
        return;
    }
    std::string line = "{\"frame\":";
    line += Engine::World::HasCurrent() ? std::to_string(Engine::Time::FrameCount()) : "0";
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
