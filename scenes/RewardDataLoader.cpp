/*
 * Reads the reward calendar from disk or from a given string, and both routes run the same steps:
 * clear the old results, parse into a local JsonDocument, let Check walk it, let Finish decide.
 * Check puts its findings in the document and the days in the items list. Finish copies the
 * findings out and drops the days if there is even one, so a caller gets a whole calendar or an
 * empty one.
 */
#include "scenes/RewardDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "scenes/JsonDocument.h"
#include "scenes/RecordReader.h"

#include <filesystem>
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

} // namespace

// The label is built from dataDir, not from the parameter, which has been moved from by then. This
// relies on dataDir being declared before fileLabel in the class.
RewardDataLoader::RewardDataLoader(std::string folder)
    : dataDir(std::move(folder)), fileLabel(DesignerDataLoader::FolderLabel(dataDir) + "/" + FileName)
{
}

bool RewardDataLoader::Load()
{
    items.clear();
    problems.clear();
    std::error_code error;
    // With an error code passed in, a path that can't be examined gives false instead of throwing,
    // and ends up here like a missing folder.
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
        // Check also adds days that have faults, so a partly wrong list has to be thrown away
        // here.
        items.clear();
    }
    return problems.empty();
}

void RewardDataLoader::Check(JsonDocument& document)
{
    const json& root = document.Root();
    if (!RecordReader::IsRecord(document, root, ""))
    {
        return;
    }
    RecordReader file(document, root, "");
    const json* list = file.List(ListKey);
    file.Finish();
    if (list == nullptr)
    {
        // A null list can also mean that the key is there but holds something else; only a missing
        // key gets this message.
        if (!file.Has(ListKey))
        {
            file.Fail(ListKey, "missing; the calendar needs at least one day");
        }
        return;
    }
    const std::string listPointer = file.At(ListKey);
    if (list->empty())
    {
        document.AddProblem(listPointer, "has no day; the calendar needs at least one");
        return;
    }
    const std::string lastDay = "DAY_" + std::to_string(DayItemCount);
    // Too long a list doesn't end the check: the entries are still read, so their own faults show
    // up in the same pass.
    if (list->size() > static_cast<std::size_t>(DayItemCount))
    {
        document.AddProblem(listPointer, "has " + std::to_string(list->size()) + " days; the calendar has at most " +
                                             std::to_string(DayItemCount) + " (DAY_1 to " + lastDay + ")");
    }

    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const std::string pointer = listPointer + "/" + std::to_string(i);
        const json& record = (*list)[i];
        if (!RecordReader::IsRecord(document, record, pointer))
        {
            continue;
        }
        RecordReader reader(document, record, pointer);
        DayItem day = DayItem::DAY_1;
        // The tests run left to right, so the order is compared only once a day name was read. The
        // day's enum value must equal its index: DAY_1 repeated at index 1 fails, and the message
        // asks for day 2. Entries past the last day skip this, as no name exists for them.
        if (reader.Require(DayKey) && reader.Named(DayKey, day, DayItemNames, "a day (DAY_1 to " + lastDay + ")") &&
            i < static_cast<std::size_t>(DayItemCount) && static_cast<std::size_t>(day) != i)
        {
            // The stored keys and the labels follow the names, and the first day of a cycle is
            // claimable at once: the days must run DAY_1, DAY_2, ... in the table's order.
            reader.Fail(DayKey, JsonDocument::Shown(*reader.Value(DayKey)) + " is out of calendar order; day " +
                                    std::to_string(i + 1) + " must be " +
                                    Engine::NameOf(DayItemNames, static_cast<DayItem>(i), ""));
        }
        // The coin total is a 32-bit number that every claim adds to.
        std::int32_t coins = 0;
        if (reader.Require(CoinsKey) && reader.Int(CoinsKey, coins))
        {
            reader.InRange(CoinsKey, coins, 0, MaxRewardedCoins);
        }
        reader.Finish();
        items.emplace_back(day, coins);
    }
}

} // namespace Lumora
