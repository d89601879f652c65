// The drawn frame on Mesa's software renderer, offscreen, at the game's window size (540 x 960)
// and at a phone's (1080 x 1920): a full frame of a level in play (simulation, 3D drawing, the
// interface over it, present) against a bare clear-and-present loop of the same window and a
// plain renderer of the same scene run beside it (NaiveSceneRenderer); then a frame of the home
// screen (more interface than scene) and the time from nothing to the first frame. Run it with
// LP_NUM_THREADS=2 (and 1) for a weak phone's figures.
//
// Each loop runs two ways. As the game runs it, a frame is shown and the next one is drawn
// while the driver still finishes the one before (never more than one: see
// GlRenderer::FrameShown). "/finished" waits for every frame to be completely drawn before the
// next one starts, the slowest way a frame can be counted. Neither counts a frame as done that
// the driver has only queued.
//
//   frames/s  = frames per second of that loop
//   vs_clear  = how many bare frames one full frame costs (the bare loop run the same way)
//   vs_naive  = the level frame over the plain renderer's frame of the same level, run the same
//               way at the same size and the same samples a pixel (naive_samples:1 draws into
//               the window as the game does; naive_samples:4 into its own 4x buffer)
//   vs_naive_4 = the level frame over the plain renderer's at four samples a pixel
//   window_samples:4 = the level frame in a window with four samples a pixel, as the game had
//               before it chose one on a software renderer, against the four-sample peer
//   draw_allocs = heap allocations made while drawing one frame (the simulation is measured
//                 by level_frame_bench)
//   SamePictureAgain = one unchanging level picture shown again and again, each frame timed:
//               the spread of even frames on this machine (median, p99, max and their ratios)
#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "app/HostOptions.h"
#include "bench/CountingAllocator.h"
#include "bench/LevelReviver.h"
#include "bench/NaiveSceneRenderer.h"
#include "bench/ShippedData.h"
#include "desktop/DesktopHost.h"
#include "engine/World.h"
#include "interface/UiPass.h"
#include "scenes/DesignerDataLoader.h"
#include "scenes/GameContent.h"
#include "scenes/SceneCatalog.h"
#include "screens/SceneName.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace Lumora;

namespace
{

constexpr float Step = 1.0f / 60.0f;

Lumora::HostOptions AutoplayOptions(const std::string& saveDir)
{
    Lumora::HostOptions options;
    options.autoplay = true;
    options.hasSeed = true;
    options.seed = 1;
    options.saveDir = saveDir;
    return options;
}

DesktopHostConfig BenchConfig(int width = 540, int height = 960, int samples = 0)
{
    DesktopHostConfig config;
    config.width = width;
    config.height = height;
    config.samples = samples;
    config.offscreen = true;
    config.frameCap = 0;
    config.vsync = false;
    return config;
}

std::string SaveFolder()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "lumora-desktop-bench";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

// The levels whose frames are measured: the first, whose platforms are big and fill much of the
// screen, and a late one (small shapes, sliding, coins).
constexpr int MeasuredLevels[] = {1, 60};
constexpr int LateLevel = 60;

int LevelSlot(int level) { return level == MeasuredLevels[0] ? 0 : 1; }

// One long level of the shipped table's groups for `levelNumber`, so the measured frames are all
// frames of that level in play.
std::shared_ptr<const Lumora::DesignerData> LongLevelData(int levelNumber)
{
    Lumora::DesignerData data = *ShippedData();
    const Lumora::LevelConfig* source = nullptr;
    for (const Lumora::LevelConfig& level : data.levels)
    {
        if (level.MinLevel() <= levelNumber && levelNumber < level.MaxLevel())
        {
            source = &level;
        }
    }
    Lumora::LevelConfig::Fields fields;
    fields.minLevel = 1;
    fields.maxLevel = 2147483647;
    fields.backgroundTopColor = source->BackgroundTopColor();
    fields.backgroundBottomColor = source->BackgroundBottomColor();
    fields.musicClip = source->MusicClip();
    fields.jumpSteps = source->JumpSteps();
    fields.listPlatformColorsConfig = source->ListPlatformColorsConfig();
    for (int copy = 0; copy < 200; ++copy)
    {
        for (const Lumora::PlatformConfig& group : source->ListPlatformConfig())
        {
            fields.listPlatformConfig.push_back(group);
        }
    }
    data.levels = {Lumora::LevelConfig(fields)};
    return std::make_shared<const Lumora::DesignerData>(std::move(data));
}

// Opens the benchmark's window on `world`, with the interface drawn over every frame (as the
// game does) and released with the window. False after one line saying why.
bool OpenWindow(Engine::World& world, DesktopHost& host, const DesktopHostConfig& config = BenchConfig())
{
    host.SetUiDrawer([&world](int x, int y, int w, int h) { UiPass::Draw(world, x, y, w, h); });
    host.SetGlReleaseHook([] { UiPass::Release(); });
    if (!host.Open(world, config))
    {
        std::fprintf(stderr, "desktop_frame_bench: %s\n", host.Error().c_str());
        return false;
    }
    return true;
}

// One window and one level in play, shared by the two loops so they draw into the same
// surface.
struct Rig
{
    Engine::World world;
    AutoPlayer player;
    DesktopHost host;
    bool ok = false;

    int width = 0;
    int height = 0;
    int samples = 0;
    int level = LateLevel;

    Rig(int width, int height, int samples, int level) : width(width), height(height), samples(samples), level(level)
    {
        Lumora::SceneCatalog::Register(world, std::make_shared<Lumora::GameContent>(LongLevelData(level)));
        world.LoadSceneNow(SceneName::Ingame);
        // The level's interface (its label and progress bar) is part of every frame the player
        // sees.
        ok = OpenWindow(world, host, BenchConfig(width, height, samples));
        if (!ok)
        {
            return;
        }
        // Into the level proper: platforms placed, the ball climbing, the pools grown.
        for (int i = 0; i < 600; ++i)
        {
            Frame();
            host.Present();
        }
        glFinish();
    }

    void Frame()
    {
        reviver.BeforeFrame(Step);
        player.BeforeFrame(world);
        world.Step(Step);
    }

    LevelReviver reviver;
};

// The home screen after its title has come in: buttons, icons, the coin counter and the title
// over the bouncing ball.
struct HomeRig
{
    Engine::World world;
    DesktopHost host;
    bool ok = false;

    HomeRig()
    {
        Lumora::SceneCatalog::Register(world, std::make_shared<Lumora::GameContent>(ShippedData()));
        world.LoadSceneNow(SceneName::Home);
        ok = OpenWindow(world, host);
        if (!ok)
        {
            return;
        }
        for (int i = 0; i < 240; ++i)
        {
            world.Step(Step);
            host.Present();
        }
        glFinish();
    }
};

Rig* rig = nullptr;
HomeRig* home = nullptr;
// The bare loop's time per frame at the rig's size, and the plain renderer's for each measured
// level, run as the game runs and finished.
double clearSecondsPerFrame[2] = {0.0, 0.0};
// [level][one sample a pixel, four][run as the game runs, finished]
double naiveSecondsPerFrame[2][2][2] = {};
int SampleSlot(int samples) { return samples > 1 ? 1 : 0; }

// One window at a time: the interface pass is one per process, like the game's one window.
// A window of another size starts the comparisons afresh; one with other samples or another
// level only draws again beside the same bare loop and the plain renderer of that level.
Rig& GetRig(int width, int height, int samples = 0, int level = LateLevel)
{
    if (rig != nullptr &&
        (rig->width != width || rig->height != height || rig->samples != samples || rig->level != level))
    {
        if (rig->width != width || rig->height != height)
        {
            clearSecondsPerFrame[0] = clearSecondsPerFrame[1] = 0.0;
            for (auto& ofLevel : naiveSecondsPerFrame)
            {
                for (double* naive : ofLevel)
                {
                    naive[0] = naive[1] = 0.0;
                }
            }
        }
        delete rig;
        rig = nullptr;
    }
    if (rig == nullptr)
    {
        rig = new Rig(width, height, samples, level);
    }
    return *rig;
}

// Every frame loop runs both ways: as the game runs it (argument 0) and with every frame
// finished before the next (argument 1).
void BothWays(benchmark::internal::Benchmark* b)
{
    b->ArgName("finished")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}

// Runs the benchmark's frames on `host` and returns the seconds one took. Reports frames per
// second, and the ratio to the bare loop run the same way once that has run.
double RunFrames(benchmark::State& state, DesktopHost& host, const std::function<void()>& frame)
{
    const bool finished = state.range(0) != 0;
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        host.PumpEvents(nullptr);
        frame();
        host.Present();
        if (finished)
        {
            glFinish();
        }
    }
    glFinish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perFrame = seconds / static_cast<double>(state.iterations());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    const double clear = clearSecondsPerFrame[finished ? 1 : 0];
    if (clear > 0.0)
    {
        state.counters["vs_clear"] = perFrame / clear;
    }
    return perFrame;
}

void ClearAndPresent(benchmark::State& state, int width, int height)
{
    Rig& r = GetRig(width, height);
    if (!r.ok)
    {
        state.SkipWithError("no window");
        return;
    }
    Window& window = r.host.GetWindow();
    const GameViewport viewport = window.Viewport();
    clearSecondsPerFrame[state.range(0) != 0 ? 1 : 0] = RunFrames(
        state, r.host, [&] { r.host.Renderer().Clear(viewport, window.DrawableWidth(), window.DrawableHeight()); });
    // The bare loop is what the others are measured against, not a measure of its own.
    state.counters.erase("vs_clear");
}

// The same level, stepped the same way, drawn by the plain renderer instead of the game's (the
// interface too is left to it).
void NaiveFrameOfTheSameLevel(benchmark::State& state, int width, int height, int level, int samples)
{
    Rig& r = GetRig(width, height, 0, level);
    if (!r.ok)
    {
        state.SkipWithError("no window");
        return;
    }
    Window& window = r.host.GetWindow();
    NaiveSceneRenderer naive;
    if (!naive.Init(window.DrawableWidth(), window.DrawableHeight(), samples))
    {
        state.SkipWithError("the plain renderer does not start");
        return;
    }
    r.world.SetFrameDrawer([&] { naive.Draw(r.world); });
    const long drawnBefore = naive.Drawn();
    naiveSecondsPerFrame[LevelSlot(level)][SampleSlot(samples)][state.range(0) != 0 ? 1 : 0] =
        RunFrames(state, r.host, [&] { r.Frame(); });
    state.counters["draw_calls"] =
        static_cast<double>(naive.Drawn() - drawnBefore) / static_cast<double>(state.iterations());
    r.world.SetFrameDrawer([&] { r.host.Redraw(); });
    naive.Release();
}

// samples: the window's samples a pixel, 0 as the game chooses them (one on this software
// renderer), 4 to see what four would cost.
void FullFrameOfALevelInPlay(benchmark::State& state, int width, int height, int samples, int level)
{
    Rig& r = GetRig(width, height, samples, level);
    if (!r.ok)
    {
        state.SkipWithError("no window");
        return;
    }
    const double perFrame = RunFrames(state, r.host, [&] { r.Frame(); });
    // The game draws one sample a pixel on this renderer unless the window asks for more.
    const auto& naive = naiveSecondsPerFrame[LevelSlot(level)];
    const int way = state.range(0) != 0 ? 1 : 0;
    const double same = naive[SampleSlot(samples)][way];
    if (same > 0.0)
    {
        state.counters["vs_naive"] = perFrame / same;
    }
    if (samples <= 1 && naive[1][way] > 0.0)
    {
        state.counters["vs_naive_4"] = perFrame / naive[1][way];
    }

    // Drawing alone, without the simulation, for its heap use.
    constexpr int drawn = 60;
    const long before = CountingAllocator::Count();
    for (int i = 0; i < drawn; ++i)
    {
        r.host.Redraw();
    }
    glFinish();
    state.counters["draw_allocs"] = static_cast<double>(CountingAllocator::Count() - before) / drawn;
    state.counters["drawn_meshes"] = r.host.Renderer().LastStats().meshes;
}

// How evenly this machine shows one unchanging picture: the level's frame drawn again and again
// without a step, each timed from its start to its picture shown, as the game times its frames
// for tools/measure-hitches.sh. Whatever spread this loop has, a game's frames have at least
// as much here: it is the floor under their longest-to-median ratio.
void SamePictureAgain(benchmark::State& state)
{
    Rig& r = GetRig(540, 960);
    if (!r.ok)
    {
        state.SkipWithError("no window");
        return;
    }
    std::vector<double> milliseconds;
    milliseconds.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        r.host.PumpEvents(nullptr);
        r.host.Redraw();
        r.host.Present();
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    glFinish();
    std::sort(milliseconds.begin(), milliseconds.end());
    const std::size_t n = milliseconds.size();
    const double median = n % 2 == 1 ? milliseconds[n / 2] : 0.5 * (milliseconds[n / 2 - 1] + milliseconds[n / 2]);
    const double p99 = milliseconds[std::min(n - 1, n * 99 / 100)];
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = milliseconds.back();
    state.counters["p99_over_median"] = p99 / median;
    state.counters["max_over_median"] = milliseconds.back() / median;
}

void FullFrameOfTheHomeScreen(benchmark::State& state)
{
    // One window at a time: the interface pass is one per process, like the game's one window.
    delete rig;
    rig = nullptr;
    if (home == nullptr)
    {
        home = new HomeRig();
    }
    if (!home->ok)
    {
        state.SkipWithError("no window");
        return;
    }
    RunFrames(state, home->host, [] { home->world.Step(Step); });
}

// From nothing to the first frame shown: designer data, the session's world and scene, the
// font's letters, the window and context, the shaders, one frame with its interface. (Process
// start and library loading are measured by tools/measure-desktop.sh.)
void StartToFirstFrame(benchmark::State& state)
{
    // The interface pass is one per process, like the game's one window: the shared windows
    // go first.
    delete rig;
    rig = nullptr;
    delete home;
    home = nullptr;
    const std::string folder = SaveFolder();
    for (auto _ : state)
    {
        UiPass::Prepare();
        Lumora::DesignerDataLoader loader(LUMORA_DATA_DIR);
        loader.Load();
        GameSession session(AutoplayOptions(folder), std::make_shared<const Lumora::DesignerData>(loader.Data()));
        DesktopHost host;
        Engine::World& world = session.GetWorld();
        // Closing releases the interface, so every start bakes the letters again.
        if (!OpenWindow(world, host))
        {
            state.SkipWithError("no window");
            return;
        }
        session.Frame(Step);
        host.Present();
        glFinish();
        host.Close();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Mesa's software renderer without a display, unless the caller chose otherwise.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Each size: the bare loop and the plain renderer first, so the level frame is measured
    // against both from the same run.
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}})
    {
        const std::string size = "/" + std::to_string(width) + "x" + std::to_string(height);
        benchmark::RegisterBenchmark(("ClearAndPresent" + size).c_str(), ClearAndPresent, width, height)
            ->Apply(BothWays);
        // Each level's plain frame just before its own, on the same rig.
        for (const int level : MeasuredLevels)
        {
            const std::string of = size + "/level:" + std::to_string(level);
            for (const int samples : {4, 1})
            {
                benchmark::RegisterBenchmark(
                    ("NaiveFrameOfTheSameLevel" + of + "/naive_samples:" + std::to_string(samples)).c_str(),
                    NaiveFrameOfTheSameLevel, width, height, level, samples)
                    ->Apply(BothWays);
            }
            benchmark::RegisterBenchmark(("FullFrameOfALevelInPlay" + of).c_str(), FullFrameOfALevelInPlay, width,
                                         height, 0, level)
                ->Apply(BothWays);
        }
        benchmark::RegisterBenchmark(
            ("FullFrameOfALevelInPlay" + size + "/level:" + std::to_string(LateLevel) + "/window_samples:4").c_str(),
            FullFrameOfALevelInPlay, width, height, 4, LateLevel)
            ->Apply(BothWays);
    }
    // As many frames as the 20-level run that tools/measure-hitches.sh times.
    benchmark::RegisterBenchmark("SamePictureAgain/540x960", SamePictureAgain)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(18000);
    benchmark::RegisterBenchmark("FullFrameOfTheHomeScreen", FullFrameOfTheHomeScreen)->Apply(BothWays);
    benchmark::RegisterBenchmark("StartToFirstFrame", StartToFirstFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // The shared window goes before SDL and the driver unload at exit.
    delete rig;
    rig = nullptr;
    delete home;
    home = nullptr;
    benchmark::Shutdown();
    return 0;
}
