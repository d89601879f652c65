/*
 * Turns the JSON character catalogue into CharacterData records, or into a list of problems when
 * something in it is wrong. Load and LoadText differ only in where the text comes from: both empty
 * the previous results, parse into a JsonDocument, let Check walk it and let Finish settle the
 * outcome. Check carries on past a bad field or record so that one pass reports as much as
 * possible, and it collects the records that had no problem. Finish then keeps that list only if
 * the document gathered no problem.
 */
#include "scenes/CharacterDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "scenes/JsonDocument.h"
#include "services/StoredSettingsKey.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

namespace Lumora
{

namespace
{

using nlohmann::json;

// Coins come a few dozen a level: a price beyond this could never be paid.
constexpr std::int32_t MaxPrice = 1000000;

// A whole number in the 32-bit range; 100.0 counts, whatever editor wrote it.
bool ToWhole(const json& value, std::int32_t& out)
{
    double number = 0.0;
    // Unsigned has to be tested first, because is_number_integer is also true for unsigned values.
    // Read as signed 64-bit, 18446744073709551615 would turn into -1 and pass the range check
    // below.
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
    // The range is checked before the cast because converting a double that does not fit is
    // undefined. 100.0 equals its floor and gives 100; 100.5 and 1e10 are refused, and out keeps
    // its old value.
    if (!std::isfinite(number) || number != std::floor(number) || number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max())
    {
        return false;
    }
    out = static_cast<std::int32_t>(number);
    return true;
}

} // namespace

// The label is built from the member dataDir, not from folder, which has already been moved from.
// This relies on dataDir being declared before label in the class, since members are initialised
// in that order.
CharacterDataLoader::CharacterDataLoader(std::string folder)
    : dataDir(std::move(folder)), label(DesignerDataLoader::FolderLabel(dataDir) + "/" + FileName)
{
}

// Compares the name with MeshKindName of each kind, so reading and writing share one spelling. The
// match is exact: "Sphere" with a capital is refused, and out stays untouched on failure. A new
// kind has to be added to this list as well as to the switch.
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
    // Reached only by a value that is none of the enumerators.
    return "sphere";
}

// The fixed keys must match in full, while the two daily reward prefixes reserve whatever starts
// with them: "CLAIMED_3" is reserved, "UNCLAIMED_3" is not, because rfind from position 0 can only
// match at the start.
bool CharacterDataLoader::IsReservedName(const std::string& name)
{
    for (const char* key :
         {StoredSettingsKey::TOTAL_COINS_PPK, StoredSettingsKey::SAVED_LEVEL_PPK,
          StoredSettingsKey::SELECTED_CHARACTER_PPK, StoredSettingsKey::SOUND_PPK, StoredSettingsKey::MUSIC_PPK})
    {
        if (name == key)
        {
            return true;
        }
    }
    // The daily reward keeps one flag and one time per day under these prefixes.
    return name.rfind("CLAIMED_", 0) == 0 || name.rfind("TIME_", 0) == 0;
}

bool CharacterDataLoader::Load()
{
    characters.clear();
    problems.clear();
    // A folder without a catalogue keeps the classic ball alone.
    JsonDocument document(label);
    if (document.LoadIfPresent((std::filesystem::path(dataDir) / FileName).string()))
    {
        Check(document);
    }
    // Finish runs even when Check was skipped, so problems the document recorded while reading
    // still decide the result.
    return Finish(document);
}

bool CharacterDataLoader::LoadText(const std::string& text)
{
    characters.clear();
    problems.clear();
    JsonDocument document(label);
    if (document.Parse(text))
    {
        Check(document);
    }
    return Finish(document);
}

// All or nothing: with one bad record among three, Check has still collected the two good ones,
// and they are dropped here. Keeping them would shift the catalogue numbers of the characters
// after the bad one.
bool CharacterDataLoader::Finish(const JsonDocument& document)
{
    problems = document.Problems();
    if (!problems.empty())
    {
        characters.clear();
        return false;
    }
    return true;
}

void CharacterDataLoader::Check(JsonDocument& document)
{
    const json& root = document.Root();
    if (!root.is_object())
    {
        document.AddProblem("", JsonDocument::Shown(root) + " is not an object");
        return;
    }
    // A stray top-level field is reported without stopping, so the characters are still checked in
    // the same pass.
    for (const auto& item : root.items())
    {
        if (item.key() != "characters")
        {
            document.AddProblem("/" + JsonDocument::PointerStep(item.key()), "unknown field");
        }
    }
    const auto list = root.find("characters");
    if (list == root.end())
    {
        document.AddProblem("/characters", "missing");
        return;
    }
    if (!list->is_array())
    {
        document.AddProblem("/characters", JsonDocument::Shown(*list) + " is not a list");
        return;
    }
    if (list->empty())
    {
        document.AddProblem("/characters", "has no character; the catalogue needs at least one");
        return;
    }

    std::vector<std::string> names; // by catalogue number, empty where a name could not be read
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const std::string pointer = "/characters/" + std::to_string(i);
        const json& record = (*list)[i];
        // Added before any check, so that names[i] belongs to record i even when that record turns
        // out not to be an object.
        names.emplace_back();
        if (!record.is_object())
        {
            document.AddProblem(pointer, JsonDocument::Shown(record) + " is not an object");
            continue;
        }
        // Remembers the problem count, so a record counts as good only if its own checks add
        // nothing, whatever earlier records reported.
        const std::size_t before = document.Problems().size();
        CharacterData entry;
        for (const auto& field : record.items())
        {
            const std::string at = pointer + "/" + JsonDocument::PointerStep(field.key());
            const json& value = field.value();
            if (field.key() == "characterName")
            {
                if (!value.is_string() || value.get_ref<const std::string&>().empty())
                {
                    document.AddProblem(at, JsonDocument::Shown(value) + " is not a name (write some text)");
                    continue;
                }
                const std::string& name = value.get_ref<const std::string&>();
                if (IsReservedName(name))
                {
                    document.AddProblem(at, JsonDocument::Shown(value) +
                                                " is a stored key the game already uses for something else");
                    continue;
                }
                // Looks through the earlier records only. Unreadable names are stored empty and
                // never match, as name is not empty here.
                for (std::size_t j = 0; j < i; ++j)
                {
                    if (names[j] == name)
                    {
                        document.AddProblem(at, JsonDocument::Shown(value) + " is the name of character " +
                                                    std::to_string(j) +
                                                    " too; every character needs its own (it keys the unlock flag)");
                        // One problem per repeated name is enough, and it points at the lowest
                        // number: if characters 0, 1 and 2 share a name, both 1 and 2 are reported
                        // against 0.
                        break;
                    }
                }
                names.back() = name;
                entry.characterName = name;
            }
            else if (field.key() == "characterPrice")
            {
                // Two steps give each bad price a single problem: 3000000000 does not fit 32 bits
                // and fails in ToWhole, while -5 converts and is then caught by the range check.
                if (!ToWhole(value, entry.characterPrice))
                {
                    document.AddProblem(at, JsonDocument::Shown(value) + " is not a whole number from 0 to 2147483647");
                }
                else if (entry.characterPrice < 0 || entry.characterPrice > MaxPrice)
                {
                    document.AddProblem(at,
                                        JsonDocument::Shown(value) + " is outside 0 to " + std::to_string(MaxPrice));
                }
            }
            else if (field.key() == "color")
            {
                if (!JsonDocument::ToColour(value, entry.color))
                {
                    document.AddProblem(at, JsonDocument::Shown(value) +
                                                " is not a colour (write \"#RRGGBB\" or \"#RRGGBBAA\")");
                }
            }
            else if (field.key() == "mesh")
            {
                // The type test must come first, since get<std::string> throws on a value that is
                // not a string.
                if (!value.is_string() || !MeshKindFromName(value.get<std::string>(), entry.mesh))
                {
                    document.AddProblem(at,
                                        JsonDocument::Shown(value) + " is not a mesh kind (sphere, faceted or ringed)");
                }
            }
            else
            {
                document.AddProblem(at, "unknown field");
            }
        }
        // Only the name is mandatory. A record without the other fields keeps the defaults of
        // CharacterData: price 0, white, a smooth ball. A name that is present but bad was already
        // reported above.
        if (!record.contains("characterName"))
        {
            document.AddProblem(pointer + "/characterName", "missing");
        }
        if (document.Problems().size() == before)
        {
            characters.push_back(entry);
        }
    }
}

} // namespace Lumora
