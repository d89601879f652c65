#pragma once

#include "engine/LocalDateTime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Lumora
{

// Every input of one run, so the run can be played again exactly: the seed, the designer data it
// ran on (by checksum), the settings it started from, the clock at its start, and for each frame
// the step and the pointer as the host set it, wherever it went (the game or a full-screen ad).
//
// The file is text: a header line, one line a frame, and a last line with the checksum of all the
// lines before it, so a damaged or edited file is refused rather than played differently.
//   {"format":"lumora-recording","version":1,"seed":..,"data":"..","width":..,"height":.., ...}
//   [0.016666668,0,270,480]             step, pointer held, x, y
//   [0.016666668,1,270,480,1,540,960]   ... then 1 for Esc before the frame, and the screen size
//   {"checksum":"89abcdef01234567"}
class InputRecording
{
  public:
    static constexpr const char* FormatTag = "lumora-recording";
    static constexpr int FormatVersion = 1;
    // A day of play at 60 frames a second stays well below this.
    static constexpr std::size_t MaxFileBytes = 512u * 1024u * 1024u;

    struct Frame
    {
        float step = 0.0f;
        bool held = false;
        float x = 0.0f;
        float y = 0.0f;
        // Esc was pressed before this frame.
        bool back = false;
        // The game's screen in pixels during this frame.
        int screenWidth = 0;
        int screenHeight = 0;
    };

    std::uint64_t seed = 0;
    std::string dataChecksum;
    Engine::LocalDateTime clockStart;
    // The stored settings as the run found them.
    std::string settings;
    std::vector<Frame> frames;

    std::string Serialize() const;
    // The pieces of the file, as Serialize writes them: the header line for `frameCount` frames,
    // one frame's line (the screen size is written when it differs from the last one written,
    // which `width` and `height` keep), and the checksum of all the lines before the last.
    std::string HeaderLine(std::size_t frameCount) const;
    static void AppendFrameLine(const Frame& frame, int& width, int& height, std::string& text);
    static constexpr std::uint64_t ChecksumStart = 14695981039346656037ull;
    static std::uint64_t Checksum(const char* bytes, std::size_t size, std::uint64_t hash = ChecksumStart)
    {
        // FNV-1a, 64 bits: enough to tell a damaged or edited file from its own writing.
        for (std::size_t i = 0; i < size; ++i)
        {
            hash ^= static_cast<unsigned char>(bytes[i]);
            hash *= 1099511628211ull;
        }
        return hash;
    }

    // False with the reason for a file that is damaged, edited or not a recording.
    bool Parse(const std::string& text, std::string& reason);

    bool Save(const std::string& path, std::string& error) const;
    bool Load(const std::string& path, std::string& reason);

    // A checksum of every designer data file of the folder (names and bytes), so a recording is
    // never played on data other than its own.
    static std::string DataChecksum(const std::string& dataDir);
    // False, with the reason, when the folder holds other data than the one recorded on.
    bool MatchesData(const std::string& dataDir, std::string& reason) const;
};

} // namespace Lumora
