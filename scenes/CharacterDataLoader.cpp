#include "scenes/CharacterDataLoader.h"

#include "scenes/DesignerDataLoader.h"
#include "scenes/JsonDocument.h"
#include "scenes/RecordReader.h"
#include "services/StoredSettingsKey.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

namespace Lumora
{

namespace
{

using nlohmann::json;

// Coins come a few dozen a level: a price beyond this could never be paid.
constexpr std::int32_t MaxPrice = 1000000;

} // namespace

CharacterDataLoader::CharacterDataLoader(std::string folder)
    : dataDir(std::move(folder)), label(DesignerDataLoader::FolderLabel(dataDir) + "/" + FileName)
{
}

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
    if (!RecordReader::IsRecord(document, root, ""))
    {
        return;
    }
    RecordReader file(document, root, "");
    const json* list = file.List("characters");
    file.Finish();
    if (list == nullptr)
    {
        if (!file.Has("characters"))
        {
            file.Fail("characters", "missing");
        }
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
        names.emplace_back();
        if (!RecordReader::IsRecord(document, record, pointer))
        {
            continue;
        }
        CharacterData entry;
        RecordReader reader(document, record, pointer);
        ReadName(reader, names, entry.characterName);
        if (reader.Int("characterPrice", entry.characterPrice))
        {
            reader.InRange("characterPrice", entry.characterPrice, 0, MaxPrice);
        }
        reader.Colour("color", entry.color);
        reader.Named("mesh", entry.mesh, CharacterData::MeshKindNames, "a mesh kind (sphere, faceted or ringed)");
        reader.Finish();
        if (!reader.Has("characterName"))
        {
            reader.Fail("characterName", "missing");
        }
        if (reader.Clean())
        {
            characters.push_back(entry);
        }
    }
}

// The name keys the character's unlock flag: some text, no other stored key of the game, and
// none of the characters before it. `names` holds the names read so far, the last one this
// record's (left empty when it cannot be read).
void CharacterDataLoader::ReadName(RecordReader& reader, std::vector<std::string>& names, std::string& out)
{
    const json* value = reader.Value("characterName");
    if (value == nullptr)
    {
        return;
    }
    if (!value->is_string() || value->get_ref<const std::string&>().empty())
    {
        reader.Fail("characterName", JsonDocument::Shown(*value) + " is not a name (write some text)");
        return;
    }
    const std::string& name = value->get_ref<const std::string&>();
    if (IsReservedName(name))
    {
        reader.Fail("characterName",
                    JsonDocument::Shown(*value) + " is a stored key the game already uses for something else");
        return;
    }
    for (std::size_t j = 0; j + 1 < names.size(); ++j)
    {
        if (names[j] == name)
        {
            reader.Fail("characterName", JsonDocument::Shown(*value) + " is the name of character " +
                                             std::to_string(j) +
                                             " too; every character needs its own (it keys the unlock flag)");
            break;
        }
    }
    names.back() = name;
    out = name;
}

} // namespace Lumora
