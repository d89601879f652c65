#include "scenes/JsonDocument.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <utility>

namespace Lumora
{

namespace
{

using nlohmann::json;

// The whole file, or false with the system's reason ("No such file or directory").
bool ReadFile(const std::string& path, std::string& text, std::string& reason)
{
    // Opening a folder for reading succeeds on some systems; only reading it fails.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
    {
        reason = std::strerror(EISDIR);
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        text.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (failed)
    {
        reason = std::strerror(readError);
        return false;
    }
    return true;
}

} // namespace

JsonDocument::JsonDocument(std::string fileLabel) : label(std::move(fileLabel)) {}

bool JsonDocument::Load(const std::string& path)
{
    std::string text;
    std::string reason;
    if (!ReadFile(path, text, reason))
    {
        AddProblem("", "cannot be read (" + reason + ")");
        return false;
    }
    return Parse(text);
}

bool JsonDocument::LoadIfPresent(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        return false;
    }
    return Load(path);
}

bool JsonDocument::Parse(const std::string& text)
{
    root = json();
    parsed = false;

    // The place of the value being parsed: one frame for each object or list that holds it.
    struct Frame
    {
        bool isArray = false;
        std::size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };
    std::vector<Frame> frames;
    std::vector<std::string> repeated;

    auto pathOfCurrent = [&frames]()
    {
        std::string path;
        for (const Frame& frame : frames)
        {
            path += "/" + (frame.isArray ? std::to_string(frame.index) : PointerStep(frame.key));
        }
        return path;
    };
    auto elementDone = [&frames]()
    {
        if (!frames.empty() && frames.back().isArray)
        {
            ++frames.back().index;
        }
    };
    json::parser_callback_t callback = [&](int, json::parse_event_t event, json& value)
    {
        switch (event)
        {
        case json::parse_event_t::object_start:
            frames.push_back(Frame{});
            break;
        case json::parse_event_t::array_start:
            frames.push_back(Frame{true, 0, {}, {}});
            break;
        case json::parse_event_t::key:
            frames.back().key = value.get<std::string>();
            if (!frames.back().keys.insert(frames.back().key).second)
            {
                repeated.push_back(pathOfCurrent());
            }
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            frames.pop_back();
            elementDone();
            break;
        case json::parse_event_t::value:
            elementDone();
            break;
        }
        return true;
    };

    try
    {
        root = json::parse(text, callback);
    }
    catch (const json::parse_error& error)
    {
        // The parser's own text reads "[json.exception...] parse error at line L, column C: detail".
        const std::string what = error.what();
        const std::string marker = "parse error at ";
        const std::size_t at = what.find(marker);
        std::string where = "at byte " + std::to_string(error.byte);
        std::string detail = what;
        if (at != std::string::npos)
        {
            const std::size_t colon = what.find(": ", at);
            if (colon != std::string::npos)
            {
                where = what.substr(at + marker.size(), colon - at - marker.size());
                detail = what.substr(colon + 2);
            }
        }
        root = json();
        AddProblem("", where + ": malformed JSON (" + detail + ")");
        return false;
    }
    for (const std::string& path : repeated)
    {
        AddProblem(path, "given twice; only one value may be given");
    }
    parsed = true;
    return true;
}

void JsonDocument::AddProblem(const std::string& pointer, const std::string& reason)
{
    problems.push_back(pointer.empty() ? label + ": " + reason : label + ": " + pointer + ": " + reason);
}

std::string JsonDocument::Shown(const json& value)
{
    std::string text = value.dump(-1, ' ', true);
    if (text.size() > 40)
    {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

std::string JsonDocument::PointerStep(const std::string& key)
{
    std::string step;
    for (char c : key)
    {
        if (c == '~')
        {
            step += "~0";
        }
        else if (c == '/')
        {
            step += "~1";
        }
        else
        {
            step += c;
        }
    }
    return step;
}

bool JsonDocument::ToColour(const json& value, Engine::Color& out)
{
    if (!value.is_string())
    {
        return false;
    }
    const std::string& text = value.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
    {
        return false;
    }
    for (std::size_t i = 1; i < text.size(); ++i)
    {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
        {
            return false;
        }
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i)
    {
        channels[i] = static_cast<float>(std::stoul(text.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
    }
    out = Engine::Color(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

} // namespace Lumora
