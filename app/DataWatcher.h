#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Lumora
{

class DesignerData;

// Keeps an eye on the designer data folder for `--watch-data`: every so often it looks at the
// names, sizes and times of the files in it (never opening one), and once an edit has settled
// (the same look twice in a row) it checks the folder as the game does at start. Nothing is
// ever written to the folder.
class DataWatcher
{
  public:
    // What one settled edit gave: the new data, or the first problem the check found.
    struct Change
    {
        std::shared_ptr<const Lumora::DesignerData> data;
        std::string firstProblem;
        int problems = 0;
    };

    // Seconds between two looks at the folder.
    static constexpr float LookSeconds = 0.5f;

    explicit DataWatcher(std::string folder);

    // Called every frame with its seconds; returns a change once per settled edit.
    std::optional<Change> Poll(float seconds);

    // A short summary of the folder's files; it changes when a file is written, added,
    // removed or replaced.
    static std::string Look(const std::string& folder);

  private:
    std::string folder;
    std::string taken;
    std::string seen;
    float untilLook = LookSeconds;
};

} // namespace Lumora
