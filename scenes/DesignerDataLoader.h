#pragma once

#include "scenes/DesignerData.h"

#include <string>
#include <vector>

namespace Lumora
{

class JsonDocument;

// Loads the designer data folder (levels.json, platforms.json, ingame.json, and through their own
// loaders characters.json, rewards.json, share.json and ads.json) into typed records and checks every field
// on the way. All problems are collected in one pass, one line each, such as
//   data/levels.json: /levels/3/listPlatformConfig/0/platformType: "PENTAGON" is not a platform type
// where "data" is the name of the folder, the middle part a JSON pointer to the field and the end
// the reason. A field that is left out keeps the default of the record it fills.
class DesignerDataLoader
{
  public:
    explicit DesignerDataLoader(std::string dataDir);

    // Reads and checks the three files of the folder. True when no problem was found.
    bool Load();
    // Checks the given texts as if they were the three files of the folder.
    bool LoadTexts(const std::string& levelsText, const std::string& platformsText, const std::string& ingameText);

    // The records read; complete only when loading found no problem.
    const DesignerData& Data() const { return data; }
    const std::vector<std::string>& Problems() const { return problems; }

    // How problem lines name the folder: its own name, whatever path led to it.
    static std::string FolderLabel(const std::string& dataDir);

  private:
    bool Check(JsonDocument& levels, JsonDocument& platforms, JsonDocument& ingame);
    void CheckStartColumn(JsonDocument& ingame) const;
    std::string Path(const char* fileName) const;

    std::string dataDir;
    std::string label;
    DesignerData data;
    std::vector<std::string> problems;
};

} // namespace Lumora
