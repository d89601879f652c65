// What a level's music costs the sound worker: making the held loop whole once, against playing
// it as it is made (getting the stream ready, then every second of music after that). A second
// of music takes far less than a second to make; the ratio is the share of one core the music
// keeps busy while it plays.

#include "synth/SoundSynth.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

using Lumora::SoundSynth;

namespace
{

std::string Music(const benchmark::State& state) { return "music_" + std::to_string(state.range(0)); }

// The held loop, whole, as Synthesize makes it (by the same maker the stream uses): its time
// over its length is what a second of music costs made ahead.
void BM_HeldLoop(benchmark::State& state)
{
    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto sound = SoundSynth::Synthesize(Music(state));
        seconds = sound.Seconds();
        benchmark::DoNotOptimize(sound.samples.data());
    }
    state.counters["music_s"] = seconds;
}
BENCHMARK(BM_HeldLoop)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// Hearing the loop through before the first frame plays (once per music, on the worker).
void BM_StreamReady(benchmark::State& state)
{
    for (auto _ : state)
    {
        SoundSynth::MusicStream stream(Music(state));
        benchmark::DoNotOptimize(stream.Prepare());
    }
}
BENCHMARK(BM_StreamReady)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

// One second of music a run, in the worker's stretches: the time is the cost a second of music
// while it plays (the loop point included as it comes round).
void BM_StreamSecond(benchmark::State& state)
{
    SoundSynth::MusicStream stream(Music(state));
    stream.Prepare();
    std::vector<std::int16_t> stretch(2 * 4096);
    for (auto _ : state)
    {
        for (int made = 0; made < SoundSynth::SampleRate; made += 4096)
        {
            stream.Read(stretch.data(), std::min(4096, SoundSynth::SampleRate - made));
        }
        benchmark::DoNotOptimize(stretch.data());
    }
}
BENCHMARK(BM_StreamSecond)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
