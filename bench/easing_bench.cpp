// The curves run every frame for every moving platform and animation; this measures the
// dispatcher over every curve, one curve per run and all sixteen mixed.

#include "gameplay/EasyType.h"

#include <benchmark/benchmark.h>
#include <cstdint>

using Lumora::EasyType;
using Lumora::LerpType;

namespace
{
constexpr int steps = 64;

void BM_MatchedLerpType(benchmark::State& state)
{
    const auto type = static_cast<LerpType>(state.range(0));
    for (auto _ : state)
    {
        // Progress as an animation sees it: above 0, a frame's share past 1 at the end.
        for (int i = 1; i <= steps; ++i)
        {
            benchmark::DoNotOptimize(EasyType::MatchedLerpType(type, static_cast<float>(i) / (steps - 2)));
        }
    }
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_MatchedLerpType)->DenseRange(0, 15);

void BM_MatchedLerpTypeMixed(benchmark::State& state)
{
    for (auto _ : state)
    {
        for (std::int32_t type = 0; type < 16; ++type)
        {
            for (int i = 1; i <= steps; ++i)
            {
                benchmark::DoNotOptimize(
                    EasyType::MatchedLerpType(static_cast<LerpType>(type), static_cast<float>(i) / (steps - 2)));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 16 * steps);
}
BENCHMARK(BM_MatchedLerpTypeMixed);
} // namespace

BENCHMARK_MAIN();
