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
#include "screens/SceneName.h"
#include "services/StoredSettingsKey.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

using namespace Lumora;

namespace
{
// The longest level the designer data check lets through: the shipped table's level-60 groups,
// repeated while the plan's worst draw stays within the check's limit. Its column is as tall as
// a level's can be, so every list the level keeps is at its largest, and the built-in player
// stays in play well beyond the warm-up and the measured frames.
constexpr int MaxPlanPlatforms = 500;

std::shared_ptr<const DesignerData> LongestLevelData()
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
    int worst = 0;
    for (bool full = false; !full;)
    {
        for (const PlatformConfig& group : source->ListPlatformConfig())
        {
            const int most = std::max(group.MinPlatform(), group.MaxPlatform() - 1) + 1;
            if (worst + most > MaxPlanPlatforms)
            {
                full = true;
                break;
            }
            worst += most;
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
    int warmUpFrames = 0;
    bool reachedTop = false;

    // Plays until the pools of platforms, coins and landing circles have not changed for 2000
    // frames. The level makes its clones, the recolouring sweeps' lists and routine frames at
    // its start; these frames give the ball's, the landing circles' and the coin bursts' routines
    // theirs.
    LevelInPlay()
    {
        SceneCatalog::Register(world, std::make_shared<GameContent>(LongestLevelData()));
        world.LoadSceneNow(SceneName::Ingame);
        size_t lastSize = 0;
        int stableFrames = 0;
        for (; warmUpFrames < 20000 && stableFrames < 2000; ++warmUpFrames)
        {
            Frame();
            const size_t size = PoolManager::Instance()->ListPlatformControl().size() +
                                PoolManager::Instance()->ListCoinControl().size() +
                                EffectManager::Instance()->ListCircleFade().size();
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
        const IngameManager* level = IngameManager::Instance();
        reachedTop = reachedTop || level == nullptr || level->IngameState() == Ingame_CompletedLevel;
    }

    bool Alive() const
    {
        const PlayerController* ball = PlayerController::Instance();
        return ball != nullptr && ball->PlayerState() == Player_Living;
    }

    // False once the ball has reached the top: the measured frames must all be frames of play.
    bool InPlay() const { return !reachedTop; }
};
} // namespace

static void BM_LevelFrame(benchmark::State& state)
{
    LevelInPlay level;
    for (auto _ : state)
    {
        level.Frame();
    }
    if (!level.InPlay())
    {
        state.SkipWithError("the built-in player reached the top inside the measured frames");
    }
    state.counters["alive"] = level.Alive() ? 1 : 0;
    state.counters["passed"] = IngameManager::Instance()->CurrentPassedPlatform();
    state.counters["warmup"] = level.warmUpFrames;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Repetitions(5)->ReportAggregatesOnly();

// Every heap allocation of 10,000 frames in play, revives included, after the warm-up.
static void BM_AllocationsPerFrame(benchmark::State& state)
{
    LevelInPlay level;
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
    if (!level.InPlay())
    {
        state.SkipWithError("the built-in player reached the top inside the measured frames");
    }
    state.counters["allocs_per_frame"] = static_cast<double>(counted) / static_cast<double>(frames);
    state.counters["allocs_total"] = static_cast<double>(counted);
    state.counters["alive"] = level.Alive() ? 1 : 0;
    state.counters["passed"] = IngameManager::Instance()->CurrentPassedPlatform();
    state.counters["revives"] = level.reviver.Revives();
    state.counters["warmup"] = level.warmUpFrames;
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// A level of the shipped table as a player meets it (level 60: small shapes, sliding, coins),
// measured from its 300th frame for 600 frames.
static void BM_ShippedLevelFrame(benchmark::State& state)
{
    DesignerDataLoader loader(LUMORA_DATA_DIR);
    loader.Load();
    Engine::World world;
    world.Settings().SetInt(Lumora::StoredSettingsKey::SAVED_LEVEL_PPK, 60);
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
        world.LoadSceneNow(SceneName::Ingame);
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
