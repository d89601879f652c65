// The interface pass alone on Mesa's software renderer, offscreen: the home screen (buttons,
// icons, the coin counter, the title) and a level in play (its label and progress bar), at the
// game's window size and at phone size. Every pass is finished before the next, so the time is
// the whole of the drawing, not what the driver has only queued. Run it with LP_NUM_THREADS=1
// or 2 to stand in for a weak phone.
//
//   ms/pass      = the benchmark's time: one interface pass over the frame, finished
//   draw_calls   = GL draw calls of one pass
//   quads        = quads (shapes and letters) of one pass
//   untextured   = of them, those drawn without a texture (the insides of boxes)
//   frame_ms     = a whole frame of the same screen (simulation, 3D, interface, present),
//                  finished, for the interface's share of it
#include "app/AutoPlayer.h"
#include "bench/LevelReviver.h"
#include "bench/ShippedData.h"
#include "desktop/DesktopHost.h"
#include "engine/World.h"
#include "interface/UiPass.h"
#include "interface/UiRenderer.h"
#include "scenes/GameContent.h"
#include "scenes/SceneCatalog.h"
#include "screens/SceneName.h"

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Lumora;

namespace
{

constexpr float Step = 1.0f / 60.0f;

// One window on one screen of the game, settled: the home screen after its title has come in,
// or a level with the ball climbing.
struct Rig
{
    Engine::World world;
    AutoPlayer player;
    LevelReviver reviver;
    DesktopHost host;
    bool level = false;
    bool ok = false;

    Rig(bool inLevel, int width, int height) : level(inLevel)
    {
        Lumora::SceneCatalog::Register(world, std::make_shared<Lumora::GameContent>(ShippedData()));
        world.LoadSceneNow(level ? SceneName::Ingame : SceneName::Home);
        host.SetUiDrawer([this](int x, int y, int w, int h) { UiPass::Draw(world, x, y, w, h); });
        host.SetGlReleaseHook([] { UiPass::Release(); });
        DesktopHostConfig config;
        config.offscreen = true;
        config.frameCap = 0;
        config.vsync = false;
        config.width = width;
        config.height = height;
        if (!host.Open(world, config))
        {
            std::fprintf(stderr, "desktop_interface_bench: %s\n", host.Error().c_str());
            return;
        }
        ok = true;
        for (int i = 0; i < (level ? 300 : 240); ++i)
        {
            Frame();
            host.Present();
        }
        glFinish();
    }

    void Frame()
    {
        if (level)
        {
            reviver.BeforeFrame(Step);
            player.BeforeFrame(world);
        }
        world.Step(Step);
    }
};

// One window at a time: the interface pass is one per process, like the game's one window.
std::unique_ptr<Rig> rig;

Rig& RigFor(bool level, int width)
{
    const int height = width * 16 / 9;
    if (rig == nullptr || rig->level != level || rig->host.GetWindow().DrawableWidth() != width)
    {
        rig.reset();
        rig = std::make_unique<Rig>(level, width, height);
    }
    return *rig;
}

void InterfacePass(benchmark::State& state)
{
    Rig& r = RigFor(state.range(0) != 0, static_cast<int>(state.range(1)));
    if (!r.ok)
    {
        state.SkipWithError("no window");
        return;
    }
    Window& window = r.host.GetWindow();
    const int width = window.DrawableWidth();
    const int height = window.DrawableHeight();
    glFinish();
    for (auto _ : state)
    {
        UiPass::Draw(r.world, 0, 0, width, height);
        glFinish();
    }
    const UiRenderer::Stats& stats = UiPass::Renderer()->LastStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["untextured"] = stats.untexturedQuads;

    // A whole frame of the same screen, for the pass's share of it.
    constexpr int frames = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
    {
        r.Frame();
        r.host.Present();
        glFinish();
    }
    state.counters["frame_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}
BENCHMARK(InterfacePass)
    ->ArgNames({"level", "width"})
    ->Args({0, 540})
    ->Args({0, 1080})
    ->Args({1, 540})
    ->Args({1, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    // Mesa's software renderer without a display, unless the caller chose otherwise.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // The window goes before SDL and the driver unload at exit.
    rig.reset();
    benchmark::Shutdown();
    return 0;
}
