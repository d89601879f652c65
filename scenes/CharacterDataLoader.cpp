#include "scenes/CharacterDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "services/StoredSettingsKey.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

namespace Lumora
{

namespace
{

using nlohmann::json;

// A value as the designer wrote it, cut short so one line stays readable.
std::string Shown(const json& value)
{
    std::string text = value.dump(-1, ' ', true);
    if (text.size() > 40)
    {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

std::string PointerStep(const std::string& key)
{
    std::string step;
    for (char c : key)
    {
        step += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    }
    return step;
}

bool ToColour(const json& value, Engine::Color& out)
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

// A whole number in the 32-bit range; 100.0 counts, whatever editor wrote it.
bool ToWhole(const json& value, std::int32_t& out)
{
    double number = 0.0;
    if (value.is_number_unsigned())
    {
        const std::uint64_t n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        {
            return false;
        }
        out = static_cast<std::int32_t>(n);
        return true;
    }
    if (value.is_number_integer())
    {
        const std::int64_t n = value.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        {
            return false;
        }
        out = static_cast<std::int32_t>(n);
        return true;
    }
    if (!value.is_number_float())
    {
        return false;
    }
    number = value.get<double>();
    if (!std::isfinite(number) || number != std::floor(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
    {
        return false;
    }
    out = static_cast<std::int32_t>(number);
    return true;
}

// Parses the text, collecting the places of fields that an object gives twice (the parser
// would silently keep only the last one). False, with `error` set, for malformed JSON.
bool ParseJson(const std::string& text, json& root, std::vector<std::string>& repeated, std::string& error)
{
    struct Frame
    {
        bool isArray = false;
        std::size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };
    std::vector<Frame> frames;
    auto path = [&frames]()
    {
        std::string p;
        for (const Frame& frame : frames)
        {
            p += "/" + (frame.isArray ? std::to_string(frame.index) : PointerStep(frame.key));
        }
        return p;
    };
    auto elementDone = [&frames]()
    {
        if (!frames.empty() && frames.back().isArray)
        {
            ++frames.back().index;
        }
    };
    json::parser_callback_t callback = [&](int, json::parse_event_t event, json& parsed)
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
            frames.back().key = parsed.get<std::string>();
            if (!frames.back().keys.insert(frames.back().key).second)
            {
                repeated.push_back(path());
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
    catch (const json::parse_error& e)
    {
        // The parser's text reads "[json.exception...] parse error at line L, column C: detail".
        const std::string what = e.what();
        const std::string marker = "parse error at ";
        const std::size_t at = what.find(marker);
        const std::size_t colon = at != std::string::npos ? what.find(": ", at) : std::string::npos;
        if (colon != std::string::npos)
        {
            error = what.substr(at + marker.size(), colon - at - marker.size()) + ": malformed JSON (" +
                    what.substr(colon + 2) + ")";
        }
        else
        {
            error = "at byte " + std::to_string(e.byte) + ": malformed JSON (" + what + ")";
        }
        return false;
    }
    return true;
}

} // namespace

CharacterDataLoader::CharacterDataLoader(std::string folder)
    : dataDir(std::move(folder)), label(DesignerDataLoader::FolderLabel(dataDir) + "/" + FileName)
{
}

bool CharacterDataLoader::MeshKindFromName(const std::string& name, CharacterData::MeshKind& out)
{
    for (CharacterData::MeshKind kind :
         {CharacterData::MeshKind::Sphere, CharacterData::MeshKind::Faceted, CharacterData::MeshKind::Ringed})
    {
        if (name == MeshKindName(kind))
        {
            out = kind;
            return true;
        }
    }
    return false;
}

const char* CharacterDataLoader::MeshKindName(CharacterData::MeshKind kind)
{
    switch (kind)
    {
    case CharacterData::MeshKind::Sphere:
        return "sphere";
    case CharacterData::MeshKind::Faceted:
        return "faceted";
    case CharacterData::MeshKind::Ringed:
        return "ringed";
    }
    return "sphere";
}

bool CharacterDataLoader::IsReservedName(const std::string& name)
{
    for (const char* key : {"TOTALCOINS", StoredSettingsKey::SAVED_LEVEL_PPK, StoredSettingsKey::SELECTED_CHARACTER_PPK,
                            StoredSettingsKey::SOUND_PPK, StoredSettingsKey::MUSIC_PPK})
    {
        if (name == key)
        {
            return true;
        }
    }
    // The daily reward keeps one flag and one time per day under these prefixes.
    return name.rfind("CLAIMED_", 0) == 0 || name.rfind("TIME_", 0) == 0;
}

void CharacterDataLoader::Report(const std::string& pointer, const std::string& reason)
{
    problems.push_back(pointer.empty() ? label + ": " + reason : label + ": " + pointer + ": " + reason);
}

bool CharacterDataLoader::Load()
{
    characters.clear();
    problems.clear();
    const std::filesystem::path path = std::filesystem::path(dataDir) / FileName;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
    {
        return true;
    }
    if (std::filesystem::is_directory(path, error))
    {
        Report("", std::string("cannot be read (") + std::strerror(EISDIR) + ")");
        return false;
    }
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (file == nullptr)
    {
        Report("", std::string("cannot be read (") + std::strerror(errno) + ")");
        return false;
    }
    std::string text;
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
        Report("", std::string("cannot be read (") + std::strerror(readError) + ")");
        return false;
    }
    return LoadText(text);
}

bool CharacterDataLoader::LoadText(const std::string& text)
{
    characters.clear();
    problems.clear();
    json root;
    std::vector<std::string> repeated;
    std::string malformed;
    if (!ParseJson(text, root, repeated, malformed))
    {
        Report("", malformed);
        return false;
    }
    for (const std::string& place : repeated)
    {
        Report(place, "given twice; only one value may be given");
    }
    if (!root.is_object())
    {
        Report("", Shown(root) + " is not an object");
        return false;
    }
    for (const auto& item : root.items())
    {
        if (item.key() != "characters")
        {
            Report("/" + PointerStep(item.key()), "unknown field");
        }
    }
    const auto list = root.find("characters");
    if (list == root.end())
    {
        Report("/characters", "missing");
        return false;
    }
    if (!list->is_array())
    {
        Report("/characters", Shown(*list) + " is not a list");
        return false;
    }
    if (list->empty())
    {
        Report("/characters", "has no character; the catalogue needs at least one");
        return false;
    }

    std::vector<std::string> names; // by catalogue number, empty where a name could not be read
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const std::string pointer = "/characters/" + std::to_string(i);
        const json& record = (*list)[i];
        names.emplace_back();
        if (!record.is_object())
        {
            Report(pointer, Shown(record) + " is not an object");
            continue;
        }
        const std::size_t before = problems.size();
        CharacterData entry;
        for (const auto& field : record.items())
        {
            const std::string at = pointer + "/" + PointerStep(field.key());
            const json& value = field.value();
            if (field.key() == "characterName")
            {
                if (!value.is_string() || value.get_ref<const std::string&>().empty())
                {
                    Report(at, Shown(value) + " is not a name (write some text)");
                    continue;
                }
                const std::string& name = value.get_ref<const std::string&>();
                if (IsReservedName(name))
                {
                    Report(at, Shown(value) + " is a stored key the game already uses for something else");
                    continue;
                }
                for (std::size_t j = 0; j < i; ++j)
                {
                    if (names[j] == name)
                    {
                        Report(at, Shown(value) + " is the name of character " + std::to_string(j) +
                                       " too; every character needs its own (it keys the unlock flag)");
                        break;
                    }
                }
                names.back() = name;
                entry.characterName = name;
            }
            else if (field.key() == "characterPrice")
            {
                if (!ToWhole(value, entry.characterPrice))
                {
                    Report(at, Shown(value) + " is not a whole number from 0 to 2147483647");
                }
                else if (entry.characterPrice < 0)
                {
                    Report(at, Shown(value) + " is below 0");
                }
            }
            else if (field.key() == "color")
            {
                if (!ToColour(value, entry.color))
                {
                    Report(at, Shown(value) + " is not a colour (write \"#RRGGBB\" or \"#RRGGBBAA\")");
                }
            }
            else if (field.key() == "mesh")
            {
                if (!value.is_string() || !MeshKindFromName(value.get<std::string>(), entry.mesh))
                {
                    Report(at, Shown(value) + " is not a mesh kind (sphere, faceted or ringed)");
                }
            }
            else
            {
                Report(at, "unknown field");
            }
        }
        if (!record.contains("characterName"))
        {
            Report(pointer + "/characterName", "missing");
        }
        if (problems.size() == before)
        {
            characters.push_back(entry);
        }
    }
    if (!problems.empty())
    {
        characters.clear();
        return false;
    }
    return true;
}

} // namespace Lumora
