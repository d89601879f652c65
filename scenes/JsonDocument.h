#pragma once

#include "engine/Color.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Lumora
{

// One JSON file of the designer data and the problems found in it, one line each:
//   data/rewards.json: /dailyRewardItems/2/rewardedCoins: -5 is below 0
// The loaders read the file or a given text through it, so a file that cannot be read, malformed
// JSON (with its line and column) and a field given twice are reported the same way in every file.
class JsonDocument
{
  public:
    // `label` names the file in problem lines: its folder's name and its own, "data/levels.json".
    explicit JsonDocument(std::string label);

    // Reads and parses the file at `path`. False, with the problem reported, when it cannot be
    // read or is malformed.
    bool Load(const std::string& path);
    // The same for a file the folder may leave out: false, with no problem, when it is not there.
    bool LoadIfPresent(const std::string& path);
    // Parses `text` as the file's content. Every field that an object gives twice is reported
    // (the parser alone would silently keep the last one). False only for malformed JSON.
    bool Parse(const std::string& text);

    // True once the file was parsed; Root() is null until then.
    bool Parsed() const { return parsed; }
    const nlohmann::json& Root() const { return root; }

    // Adds the line "<label>: <pointer>: <reason>", or "<label>: <reason>" for the whole file.
    void AddProblem(const std::string& pointer, const std::string& reason);
    const std::vector<std::string>& Problems() const { return problems; }
    bool Clean() const { return problems.empty(); }
    const std::string& Label() const { return label; }

    // A value as the designer wrote it, cut short so one line stays readable.
    static std::string Shown(const nlohmann::json& value);
    // A field name as one step of a JSON pointer ("~" and "/" escaped), cut short when long.
    static std::string PointerStep(const std::string& key);
    // A "#RRGGBB" or "#RRGGBBAA" string as a colour (alpha defaults to opaque); false for any other value.
    static bool ToColour(const nlohmann::json& value, Engine::Color& out);

  private:
    std::string label;
    nlohmann::json root;
    bool parsed = false;
    std::vector<std::string> problems;
};

} // namespace Lumora
