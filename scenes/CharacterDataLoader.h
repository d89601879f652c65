#pragma once

#include "scenes/CharacterData.h"

#include <string>
#include <vector>

namespace Lumora
{

class JsonDocument;
class RecordReader;

// Loads the character catalogue (characters.json of the designer data folder) and checks it,
// reporting every problem in one pass, one line each, the way the rest of the designer data is
// reported:
//   data/characters.json: /characters/2/characterName: "Mint" is the name of character 1 too; ...
// A folder without characters.json keeps the built-in catalogue (the classic white ball alone).
class CharacterDataLoader
{
  public:
    static constexpr const char* FileName = "characters.json";

    explicit CharacterDataLoader(std::string dataDir);

    // Reads and checks the folder's characters.json. True when no problem was found.
    bool Load();
    // Checks the given text as if it were the folder's characters.json.
    bool LoadText(const std::string& text);

    // The characters read, in catalogue order; empty when the folder has no characters.json,
    // and complete only when loading found no problem.
    const std::vector<CharacterData>& Characters() const { return characters; }
    const std::vector<std::string>& Problems() const { return problems; }

    // Whether a character of this name would share its unlock flag's key with another stored
    // value of the game (the coin balance, the saved level, the daily reward days...).
    static bool IsReservedName(const std::string& name);

  private:
    void Check(JsonDocument& document);
    static void ReadName(RecordReader& reader, std::vector<std::string>& names, std::string& out);
    bool Finish(const JsonDocument& document);

    std::string dataDir;
    std::string label;
    std::vector<CharacterData> characters;
    std::vector<std::string> problems;
};

} // namespace Lumora
