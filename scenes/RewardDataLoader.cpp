#include "scenes/RewardDataLoader.h"

#include "scenes/DesignerDataLoader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace Lumora
{

namespace
{

using nlohmann::json;

const char* const ListKey = "dailyRewardItems";
const char* const DayKey = "dayItem";
const char* const CoinsKey = "rewardedCoins";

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

bool DayFromName(const std::string& name, DayItem& day)
{
    for (int i = 0; i < DayItemCount; ++i)
    {
        if (name == DayItemName(static_cast<DayItem>(i)))
        {
            day = static_cast<DayItem>(i);
            return true;
        }
    }
    return false;
}

// The JSON pointers of fields that an object gives twice (the parser would keep only the last).
struct RepeatFinder
{
    struct Frame
    {
        bool isArray = false;
        std::size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };
    std::vector<Frame> frames;
    std::vector<std::string> repeated;

    std::string Path() const
    {
        std::string path;
        for (const Frame& frame : frames)
        {
            path += "/" + (frame.isArray ? std::to_string(frame.index) : PointerStep(frame.key));
        }
        return path;
    }

    void ElementDone()
    {
        if (!frames.empty() && frames.back().isArray)
        {
            ++frames.back().index;
        }
    }

    bool operator()(int, json::parse_event_t event, json& parsed)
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
                repeated.push_back(Path());
            }
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            frames.pop_back();
            ElementDone();
            break;
        case json::parse_event_t::value:
            ElementDone();
            break;
        }
        return true;
    }
};

} // namespace

RewardDataLoader::RewardDataLoader(std::string folder)
    : dataDir(std::move(folder)), fileLabel(DesignerDataLoader::FolderLabel(dataDir) + "/" + FileName)
{
}

void RewardDataLoader::Add(const std::string& pointer, const std::string& reason)
{
    problems.push_back(pointer.empty() ? fileLabel + ": " + reason : fileLabel + ": " + pointer + ": " + reason);
}

bool RewardDataLoader::Load()
{
    items.clear();
    problems.clear();
    std::error_code error;
    if (!std::filesystem::is_directory(dataDir, error))
    {
        problems.push_back(dataDir + ": is not a data folder");
        return false;
    }
    const std::string path = (std::filesystem::path(dataDir) / FileName).string();
    if (std::filesystem::is_directory(path, error))
    {
        Add("", std::string("cannot be read (") + std::strerror(EISDIR) + ")");
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        Add("", std::string("cannot be read (") + std::strerror(errno) + ")");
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
        Add("", std::string("cannot be read (") + std::strerror(readError) + ")");
        return false;
    }
    return LoadText(text);
}

bool RewardDataLoader::LoadText(const std::string& text)
{
    items.clear();
    problems.clear();
    Check(text);
    if (!problems.empty())
    {
        items.clear();
    }
    return problems.empty();
}

void RewardDataLoader::Check(const std::string& text)
{
    RepeatFinder finder;
    json root;
    try
    {
        root = json::parse(text, std::ref(finder));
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
        Add("", where + ": malformed JSON (" + detail + ")");
        return;
    }
    for (const std::string& path : finder.repeated)
    {
        Add(path, "given twice; only one value may be given");
    }

    if (!root.is_object())
    {
        Add("", Shown(root) + " is not an object");
        return;
    }
    for (const auto& entry : root.items())
    {
        if (entry.key() != ListKey)
        {
            Add("/" + PointerStep(entry.key()), "unknown field");
        }
    }
    const std::string listPointer = std::string("/") + ListKey;
    const auto list = root.find(ListKey);
    if (list == root.end())
    {
        Add(listPointer, "missing; the calendar needs at least one day");
        return;
    }
    if (!list->is_array())
    {
        Add(listPointer, Shown(*list) + " is not a list");
        return;
    }
    if (list->empty())
    {
        Add(listPointer, "has no day; the calendar needs at least one");
        return;
    }
    if (list->size() > static_cast<std::size_t>(DayItemCount))
    {
        Add(listPointer, "has " + std::to_string(list->size()) + " days; the calendar has at most " +
                             std::to_string(DayItemCount) + " (DAY_1 to DAY_" + std::to_string(DayItemCount) + ")");
    }

    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const std::string pointer = listPointer + "/" + std::to_string(i);
        const json& record = (*list)[i];
        if (!record.is_object())
        {
            Add(pointer, Shown(record) + " is not an object");
            continue;
        }
        for (const auto& entry : record.items())
        {
            if (entry.key() != DayKey && entry.key() != CoinsKey)
            {
                Add(pointer + "/" + PointerStep(entry.key()), "unknown field");
            }
        }

        DayItem day = DayItem::DAY_1;
        const auto dayValue = record.find(DayKey);
        const std::string dayPointer = pointer + "/" + DayKey;
        if (dayValue == record.end())
        {
            Add(dayPointer, "missing");
        }
        else if (!dayValue->is_string() || !DayFromName(dayValue->get<std::string>(), day))
        {
            Add(dayPointer, Shown(*dayValue) + " is not a day (DAY_1 to DAY_" + std::to_string(DayItemCount) + ")");
        }
        else if (i < static_cast<std::size_t>(DayItemCount) && static_cast<std::size_t>(day) != i)
        {
            // The stored keys and the labels follow the names, and the first day of a cycle is
            // claimable at once: the days must run DAY_1, DAY_2, ... in the table's order.
            Add(dayPointer, Shown(*dayValue) + " is out of calendar order; day " + std::to_string(i + 1) + " must be " +
                                DayItemName(static_cast<DayItem>(i)));
        }

        int coins = 0;
        const auto coinsValue = record.find(CoinsKey);
        const std::string coinsPointer = pointer + "/" + CoinsKey;
        if (coinsValue == record.end())
        {
            Add(coinsPointer, "missing");
        }
        else if (coinsValue->is_number_integer() || coinsValue->is_number_unsigned() ||
                 (coinsValue->is_number_float() && std::isfinite(coinsValue->get<double>()) &&
                  coinsValue->get<double>() == std::floor(coinsValue->get<double>())))
        {
            const double number = coinsValue->get<double>();
            if (number < 0.0)
            {
                Add(coinsPointer, Shown(*coinsValue) + " is below 0");
            }
            else if (number > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
            {
                Add(coinsPointer, Shown(*coinsValue) + " is out of range for a whole number (0 to 2147483647)");
            }
            else
            {
                coins = static_cast<int>(number);
            }
        }
        else
        {
            Add(coinsPointer, Shown(*coinsValue) + " is not a whole number");
        }
        items.emplace_back(day, coins);
    }
}

} // namespace Lumora
