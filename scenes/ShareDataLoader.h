#pragma once

#include "services/ShareManager.h"

#include <string>
#include <vector>

namespace Lumora
{

class JsonDocument;

// Loads the settings of the sharing service (share.json of the designer data folder) and checks
// them, every problem in one pass, one line each, the way the rest of the designer data is reported:
//   data/share.json: /appUrl: "store.example/lumora" is not a web address (...)
// The file is one object of text fields named after ShareManager::Settings. A field left out, or
// the whole file, keeps the service's default.
class ShareDataLoader
{
  public:
    static constexpr const char* FileName = "share.json";

    explicit ShareDataLoader(std::string dataDir);

    // Reads and checks the folder's share.json. True when no problem was found.
    bool Load();
    // Checks the given text as if it were the folder's share.json.
    bool LoadText(const std::string& text);

    // The settings read; the defaults again when loading found a problem.
    const ShareManager::Settings& Settings() const { return settings; }
    const std::vector<std::string>& Problems() const { return problems; }

  private:
    void Check(JsonDocument& document);
    bool Finish(const JsonDocument& document);

    std::string dataDir;
    std::string label;
    ShareManager::Settings settings;
    std::vector<std::string> problems;
};

} // namespace Lumora
