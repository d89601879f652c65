// What a packed effect costs the mixer: unpacking a second of it, as the audio thread does a
// buffer at a time for every voice that plays one, against copying a second of plain samples.

#include "desktop/PackedClip.h"
#include "synth/SoundSynth.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

using Lumora::PackedClip;
using Lumora::SoundSynth;

namespace
{

constexpr std::size_t BufferFrames = 1024;

const Lumora::SynthSound& Effect()
{
    static const Lumora::SynthSound sound = SoundSynth::Synthesize("completed_level");
    return sound;
}

void BM_UnpackSecond(benchmark::State& state)
{
    const PackedClip clip(Effect().samples.data(), static_cast<std::size_t>(Effect().Frames()));
    std::vector<std::int16_t> buffer(2 * BufferFrames);
    PackedClip::Cursor cursor;
    for (auto _ : state)
    {
        for (std::size_t made = 0; made < static_cast<std::size_t>(SoundSynth::SampleRate);)
        {
            const std::size_t got = clip.Unpack(cursor, buffer.data(), BufferFrames);
            made += got;
            if (got < BufferFrames)
            {
                cursor = PackedClip::Cursor();
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["packed_share"] =
        static_cast<double>(clip.Bytes()) / static_cast<double>(Effect().samples.size() * sizeof(std::int16_t));
}
BENCHMARK(BM_UnpackSecond)->Unit(benchmark::kMicrosecond);

// The floor: the same second read from plain samples.
void BM_CopySecond(benchmark::State& state)
{
    const std::vector<std::int16_t>& samples = Effect().samples;
    const std::size_t frames = samples.size() / 2;
    std::vector<std::int16_t> buffer(2 * BufferFrames);
    std::size_t at = 0;
    for (auto _ : state)
    {
        for (std::size_t made = 0; made < static_cast<std::size_t>(SoundSynth::SampleRate);)
        {
            const std::size_t run = std::min(BufferFrames, frames - at);
            std::memcpy(buffer.data(), samples.data() + 2 * at, run * 2 * sizeof(std::int16_t));
            made += run;
            at = (at + run) % frames;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_CopySecond)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
