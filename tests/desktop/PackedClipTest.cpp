#include "desktop/PackedClip.h"

#include "synth/SoundSynth.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Lumora;

namespace
{

// The clip unpacked in reads of the given sizes in turn.
std::vector<std::int16_t> Unpacked(const PackedClip& clip, const std::vector<std::size_t>& sizes)
{
    std::vector<std::int16_t> out(2 * clip.Frames() + 2);
    PackedClip::Cursor cursor;
    std::size_t made = 0;
    for (std::size_t i = 0; made < clip.Frames(); ++i)
    {
        const std::size_t wanted = sizes[i % sizes.size()];
        const std::size_t got = clip.Unpack(cursor, out.data() + 2 * made, wanted);
        EXPECT_EQ(got, std::min(wanted, clip.Frames() - made));
        made += got;
    }
    EXPECT_EQ(clip.Unpack(cursor, out.data(), 10), 0u) << "nothing past the end";
    out.resize(2 * made);
    return out;
}

std::vector<std::int16_t> Pattern(std::size_t frames, std::int16_t (*at)(std::size_t sample))
{
    std::vector<std::int16_t> samples(2 * frames);
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        samples[i] = at(i);
    }
    return samples;
}

} // namespace

// Every effect comes back to the sample, in a third of the room or so.
TEST(PackedClip, EveryEffectUnpacksToItsSamplesInAFractionOfTheirSize)
{
    std::size_t whole = 0;
    std::size_t packed = 0;
    for (const std::string& name : SoundSynth::EffectNames())
    {
        SCOPED_TRACE(name);
        const SynthSound sound = SoundSynth::Synthesize(name);
        const PackedClip clip(sound.samples.data(), static_cast<std::size_t>(sound.Frames()));
        EXPECT_EQ(clip.Frames(), static_cast<std::size_t>(sound.Frames()));
        EXPECT_TRUE(Unpacked(clip, {1024, 1, 255, 257, 4000}) == sound.samples);
        whole += sound.samples.size() * sizeof(std::int16_t);
        packed += clip.Bytes();
    }
    EXPECT_LT(packed, whole / 2);
}

// Whatever the samples, they come back as they went in: the loudest jumps there are, noise, a still
// level, clicks whose misses are written whole, a clip of a frame, one of none.
TEST(PackedClip, AnySamplesComeBackAsTheyWentIn)
{
    struct Case
    {
        const char* what;
        std::vector<std::int16_t> samples;
    };
    const Case cases[] = {
        {"full-scale square",
         Pattern(1000, [](std::size_t i) -> std::int16_t { return (i / 2) % 2 ? -32768 : 32767; })},
        {"left and right apart",
         Pattern(700, [](std::size_t i) -> std::int16_t { return i % 2 ? -32768 : static_cast<std::int16_t>(i * 7); })},
        {"noise", Pattern(3000,
                          [](std::size_t i) -> std::int16_t
                          {
                              std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u + 12345u;
                              x ^= x >> 13;
                              x *= 0x5bd1e995u;
                              return static_cast<std::int16_t>(x >> 16);
                          })},
        {"still", Pattern(600, [](std::size_t) -> std::int16_t { return -1234; })},
        // A lone click in silence: its misses are far past what the block's width codes.
        {"clicks in silence",
         Pattern(900,
                 [](std::size_t i) -> std::int16_t { return i == 301 ? 32767 : (i == 302 || i == 777 ? -32768 : 0); })},
        {"one frame", {5, -7}},
        {"none", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const PackedClip clip(c.samples.data(), c.samples.size() / 2);
        EXPECT_EQ(clip.Empty(), c.samples.empty());
        EXPECT_TRUE(Unpacked(clip, {256, 3, 100}) == c.samples);
    }
}
