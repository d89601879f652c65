#pragma once

#include <string>
#include <vector>

namespace Lumora
{

// The duration of every frame of a windowed run, from the start of its step to its picture
// shown, for finding hitches: a frame that holds a disk write or a clip being made stands out
// against the median. Kept in memory (a few bytes a frame) and written once at exit, so the
// log itself never costs a frame anything.
class FrameTimeLog
{
  public:
    // Reads LUMORA_FRAME_TIMES: a file to write each frame's milliseconds to, one a line, and a
    // summary line on standard error at exit. Unset or empty: nothing is kept.
    void ConfigureFromEnvironment();
    bool Enabled() const { return enabled; }

    void Add(double milliseconds);
    // "frames N, median M ms, p99 P ms, max X ms (frame F), max/median R"; the first frame
    // (start-up: shaders, the first scene) is left out of the figures, it is not a hitch.
    std::string Summary() const;
    // Writes the file and the summary; false when the file could not be written.
    bool Finish();

    const std::vector<float>& Milliseconds() const { return times; }

  private:
    bool enabled = false;
    std::string file;
    std::vector<float> times;
};

} // namespace Lumora
