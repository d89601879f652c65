// The simulated frame of a level in play: a window of platforms placed, coins spinning, sliding
// platforms, routines running, the built-in player steering. Also counts heap allocations per
// frame once the level has warmed up.
#include "app/AutoPlayer.h"
#include "bench/CountingAllocator.h"
#include "bench/LevelReviver.h"
#include "engine/RoutineFramePool.h"
#include "engine/World.h"
#include "gameplay/EffectManager.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoolManager.h"
#include "scenes/DesignerDataLoader.h"
#include "scenes/GameContent.h"
#include "scenes/SceneCatalog.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

using namespace Lumora;

namespace
{
// One long level made of the shipped table's level-60 groups, repeated, so a single run stays
// in play for hundreds of thousands of frames: the built-in player must never reach its top
// during the warm-up or the measured frames, or the end screen would take it to another scene.
std::shared_ptr<const DesignerData> LongLevelData()
{
    DesignerDataLoader loader(LUMORA_DATA_DIR);
    if (!loader.Load())
    {
        std::fprintf(stderr, "designer data does not load\n");
        std::exit(1);
    }
    DesignerData data = loader.Data();
    const LevelConfig* source = nullptr;
    for (const LevelConfig& level : data.levels)
    {
        if (level.MinLevel() <= 60 && 60 < level.MaxLevel())
        {
            source = &level;
        }
    }
    LevelConfig::Fields fields;
    fields.minLevel = 1;
    fields.maxLevel = 2147483647;
    fields.backgroundTopColor = source->BackgroundTopColor();
    fields.backgroundBottomColor = source->BackgroundBottomColor();
    fields.musicClip = source->MusicClip();
    fields.jumpSteps = source->JumpSteps();
    fields.listPlatformColorsConfig = source->ListPlatformColorsConfig();
    for (int copy = 0; copy < 600; ++copy)
    {
        for (const PlatformConfig& group : source->ListPlatformConfig())
        {
            fields.listPlatformConfig.push_back(group);
        }
    }
    data.levels = {LevelConfig(fields)};
    return std::make_shared<const DesignerData>(std::move(data));
}

struct LevelInPlay
{
    Engine::World world;
    AutoPlayer player;
    LevelReviver reviver;

    // How long to warm up before measuring.
    enum class WarmUp
    {
        // Until the pools of platforms, coins and landing circles have stopped growing: every
        // shape and size in the window has its clones.
        PoolsFull,
        // Until the level has stopped taking memory at all. The routine frames and recolouring
        // lists grow to the most that ever run at once, and on this very long level that keeps
        // rising for a while: every placing is listed, each recolouring sweep walks the list,
        // so later sweeps last longer and overlap more (a ball falling past several platforms
        // starts one after another).
        Quiet,
    };

    explicit LevelInPlay(WarmUp warmUp)
    {
        SceneCatalog::Register(world, std::make_shared<GameContent>(LongLevelData()));
        world.LoadSceneNow("Ingame");
        size_t lastSize = 0;
        int stableFrames = 0;
        const int stableNeeded = warmUp == WarmUp::PoolsFull ? 20000 : 30000;
        for (int i = 0; i < 300000 && stableFrames < stableNeeded; ++i)
        {
            Frame();
            const size_t size = warmUp == WarmUp::PoolsFull ? PoolManager::Instance()->ListPlatformControl().size() +
                                                                  PoolManager::Instance()->ListCoinControl().size() +
                                                                  EffectManager::Instance()->ListCircleFade().size()
                                                            : static_cast<size_t>(CountingAllocator::Count());
            stableFrames = size == lastSize ? stableFrames + 1 : 0;
            lastSize = size;
        }
    }

    void Frame()
    {
        constexpr float step = 1.0f / 60.0f;
        reviver.BeforeFrame(step);
        player.BeforeFrame(world);
        world.Step(step);
    }

    bool Alive() const
    {
        const PlayerController* ball = PlayerController::Instance();
        return ball != nullptr && ball->PlayerState() == Player_Living;
    }
};
} // namespace

static void BM_LevelFrame(benchmark::State& state)
{
    LevelInPlay level(LevelInPlay::WarmUp::PoolsFull);
    for (auto _ : state)
    {
        level.Frame();
    }
    state.counters["alive"] = level.Alive() ? 1 : 0;
    state.counters["passed"] = IngameManager::Instance()->CurrentPassedPlatform();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Repetitions(5)->ReportAggregatesOnly();

static void BM_AllocationsPerFrame(benchmark::State& state)
{
    LevelInPlay level(LevelInPlay::WarmUp::Quiet);
    long counted = 0;
    long frames = 0;
    for (auto _ : state)
    {
        const long before = CountingAllocator::Count();
        for (int i = 0; i < 10000; ++i)
        {
            level.Frame();
        }
        counted += CountingAllocator::Count() - before;
        frames += 10000;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(counted) / static_cast<double>(frames);
    state.counters["allocs_total"] = static_cast<double>(counted);
    state.counters["alive"] = level.Alive() ? 1 : 0;
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// A level of the shipped table as a player meets it (level 60: small shapes, sliding, coins),
// measured from its 300th frame for 600 frames.
static void BM_ShippedLevelFrame(benchmark::State& state)
{
    DesignerDataLoader loader(LUMORA_DATA_DIR);
    loader.Load();
    Engine::World world;
    world.Settings().SetInt("LUMORA_SAVED_LEVEL", 60);
    SceneCatalog::Register(world, std::make_shared<GameContent>(std::make_shared<const DesignerData>(loader.Data())));
    AutoPlayer player;
    auto frame = [&]
    {
        player.BeforeFrame(world);
        world.Step(1.0f / 60.0f);
    };
    for (auto _ : state)
    {
        state.PauseTiming();
        world.LoadSceneNow("Ingame");
        for (int i = 0; i < 300; ++i)
        {
            frame();
        }
        state.ResumeTiming();
        for (int i = 0; i < 600; ++i)
        {
            frame();
        }
    }
    state.SetItemsProcessed(state.iterations() * 600);
}
BENCHMARK(BM_ShippedLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
