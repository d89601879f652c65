#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Lumora
{

// A clip of 16-bit stereo frames held in about a third of their size, and played back to the
// sample: each side is predicted from its last three samples and only the misses are kept, a few
// bits each (Rice codes, their width chosen for every block of frames). The effects are smooth
// tones and quiet reverb tails, so most misses are small. Played in order from the start, as a
// mixer plays a clip; a Cursor is where one voice has got to.
class PackedClip
{
  public:
    PackedClip() = default;
    // Packs `frames` frames of left and right interleaved.
    PackedClip(const std::int16_t* samples, std::size_t frames);

    std::size_t Frames() const { return frames; }
    bool Empty() const { return frames == 0; }
    // Bytes held for the samples.
    std::size_t Bytes() const { return words.size() * sizeof(std::uint32_t); }

    struct Cursor
    {
        std::size_t frame = 0;
        std::size_t bit = 0;
        // Each side's code width in the current block, and its last three samples, latest first.
        int width[2] = {};
        std::int32_t history[2][3] = {};
    };

    // Unpacks up to `count` frames from the cursor on, interleaved, and moves it on; the frame
    // count, fewer at the clip's end.
    std::size_t Unpack(Cursor& cursor, std::int16_t* out, std::size_t count) const;

  private:
    std::vector<std::uint32_t> words;
    std::size_t frames = 0;
};

} // namespace Lumora
