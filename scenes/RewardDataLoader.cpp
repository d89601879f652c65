/*
 * Turns the reward calendar's JSON into a list of day and coin pairs, or into problem lines with
 * no days at all. Both entry points empty the results of the previous run, parse through a local
 * JsonDocument, let Check walk the parsed tree, and end in Finish. Check writes problems to the
 * document and days to the member list as it goes, so that list may hold half-valid entries until
 * Finish has judged the run. Finish must therefore come after Check.
 */
#include "scenes/RewardDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "scenes/JsonDocument.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

namespace Lumora
{

namespace
{

using nlohmann::json;

// A day's coins stay far below what the 32-bit coin total can hold after years of claims.
constexpr int MaxRewardedCoins = 100000;

const char* const ListKey = "dailyRewardItems";
const char* const DayKey = "dayItem";
const char* const CoinsKey = "rewardedCoins";

// Matches the name exactly, case included, against the name of each day. When none fits, `day`
// keeps the value the caller gave it.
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

} // namespace

// The label is built from dataDir, not from the moved-from parameter; this works because dataDir
// is declared before fileLabel and so is initialised first.
RewardDataLoader::RewardDataLoader(std::string folder)
    : dataDir(std::move(folder)), fileLabel(DesignerDataLoader::FolderLabel(dataDir) + "/" + FileName)
{
}

bool RewardDataLoader::Load()
{
    items.clear();
    problems.clear();
    std::error_code error;
    // The error_code overload returns false on a file system error instead of throwing, so a
    // folder that cannot be examined ends here too, with one problem line and no days.
    if (!std::filesystem::is_directory(dataDir, error))
    {
        problems.push_back(dataDir + ": is not a data folder");
        return false;
    }
    JsonDocument document(fileLabel);
    if (document.Load((std::filesystem::path(dataDir) / FileName).string()))
    {
        Check(document);
    }
    return Finish(document);
}

bool RewardDataLoader::LoadText(const std::string& text)
{
    items.clear();
    problems.clear();
    JsonDocument document(fileLabel);
    if (document.Parse(text))
    {
        Check(document);
    }
    return Finish(document);
}

bool RewardDataLoader::Finish(const JsonDocument& document)
{
    problems = document.Problems();
    if (!problems.empty())
    {
        items.clear();
    }
    return problems.empty();
}

void RewardDataLoader::Check(JsonDocument& document)
{
    const json& root = document.Root();
    if (!root.is_object())
    {
        document.AddProblem("", JsonDocument::Shown(root) + " is not an object");
        return;
    }
    for (const auto& entry : root.items())
    {
        if (entry.key() != ListKey)
        {
            document.AddProblem("/" + JsonDocument::PointerStep(entry.key()), "unknown field");
        }
    }
    const std::string listPointer = std::string("/") + ListKey;
    const auto list = root.find(ListKey);
    if (list == root.end())
    {
        document.AddProblem(listPointer, "missing; the calendar needs at least one day");
        return;
    }
    if (!list->is_array())
    {
        document.AddProblem(listPointer, JsonDocument::Shown(*list) + " is not a list");
        return;
    }
    if (list->empty())
    {
        document.AddProblem(listPointer, "has no day; the calendar needs at least one");
        return;
    }
    // Too many days is no reason to stop: the records are still checked, so their own problems
    // show up in the same run.
    if (list->size() > static_cast<std::size_t>(DayItemCount))
    {
        document.AddProblem(listPointer, "has " + std::to_string(list->size()) + " days; the calendar has at most " +
                                             std::to_string(DayItemCount) + " (DAY_1 to DAY_" +
                                             std::to_string(DayItemCount) + ")");
    }

    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const std::string pointer = listPointer + "/" + std::to_string(i);
        const json& record = (*list)[i];
        if (!record.is_object())
        {
            document.AddProblem(pointer, JsonDocument::Shown(record) + " is not an object");
            continue;
        }
        for (const auto& entry : record.items())
        {
            if (entry.key() != DayKey && entry.key() != CoinsKey)
            {
                document.AddProblem(pointer + "/" + JsonDocument::PointerStep(entry.key()), "unknown field");
            }
        }

        DayItem day = DayItem::DAY_1;
        const auto dayValue = record.find(DayKey);
        const std::string dayPointer = pointer + "/" + DayKey;
        // The cases run in order: the field is absent, it names no day, or it names the wrong one.
        // The index guard keeps DayItemName from being asked for a day past the last. A second
        // record that names DAY_3 is reported with "day 2 must be DAY_2".
        if (dayValue == record.end())
        {
            document.AddProblem(dayPointer, "missing");
        }
        else if (!dayValue->is_string() || !DayFromName(dayValue->get<std::string>(), day))
        {
            document.AddProblem(dayPointer, JsonDocument::Shown(*dayValue) + " is not a day (DAY_1 to DAY_" +
                                                std::to_string(DayItemCount) + ")");
        }
        else if (i < static_cast<std::size_t>(DayItemCount) && static_cast<std::size_t>(day) != i)
        {
            // The stored keys and the labels follow the names, and the first day of a cycle is
            // claimable at once: the days must run DAY_1, DAY_2, ... in the table's order.
            document.AddProblem(dayPointer, JsonDocument::Shown(*dayValue) + " is out of calendar order; day " +
                                                std::to_string(i + 1) + " must be " +
                                                DayItemName(static_cast<DayItem>(i)));
        }

        int coins = 0;
        const auto coinsValue = record.find(CoinsKey);
        const std::string coinsPointer = pointer + "/" + CoinsKey;
        // Accepts 50 and also 50.0, but not 50.5 or the string "50". The type tests come before
        // get<double>, which throws on a value such as a string.
        if (coinsValue == record.end())
        {
            document.AddProblem(coinsPointer, "missing");
        }
        else if (coinsValue->is_number_integer() || coinsValue->is_number_unsigned() ||
                 (coinsValue->is_number_float() && std::isfinite(coinsValue->get<double>()) &&
                  coinsValue->get<double>() == std::floor(coinsValue->get<double>())))
        {
            // The range is tested on the double, before the cast, because converting a double too
            // large for an int is undefined. 0 and 100000 pass, 100001 does not.
            const double number = coinsValue->get<double>();
            // The coin total is a 32-bit number that every claim adds to.
            if (number < 0.0 || number > MaxRewardedCoins)
            {
                document.AddProblem(coinsPointer, JsonDocument::Shown(*coinsValue) + " is outside 0 to " +
                                                      std::to_string(MaxRewardedCoins));
            }
            else
            {
                coins = static_cast<int>(number);
            }
        }
        else
        {
            document.AddProblem(coinsPointer, JsonDocument::Shown(*coinsValue) + " is not a whole number");
        }
        // Added even when a field was bad, with DAY_1 or 0 in place of an unreadable value; the
        // problem reported for it makes Finish drop the whole list.
        items.emplace_back(day, coins);
    }
}

} // namespace Lumora
