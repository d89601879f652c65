#include "desktop/DesktopHost.h"

#include "desktop/FrameTimeLog.h"
#include "desktop/LoadedLibraryPin.h"
#include "engine/World.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Lumora
{

namespace
{
// A step longer than this (a breakpoint, a dragged window) is taken as this, so the ball never
// tunnels through a platform after a hitch.
constexpr float MaxStep = 1.0f / 3.0f;
constexpr float FirstStep = 1.0f / 60.0f;
// How long the paused loop sleeps between looks at the window.
constexpr int PausedWaitMilliseconds = 100;
} // namespace

DesktopHost::~DesktopHost() { Close(); }

bool DesktopHost::Open(Engine::World& target, const DesktopHostConfig& config)
{
    Close();
    error.clear();
    Window::Options options;
    options.width = config.width;
    options.height = config.height;
    options.offscreen = config.offscreen;
    options.vsync = config.vsync && config.frameCap > 0;
    options.openGlEs = config.openGlEs;
    options.samples = config.samples;
    options.title = config.title;
    if (!window.Open(options, error))
    {
        return false;
    }
    std::string shaderError;
    if (!renderer.Init(window.IsOpenGlEs(), shaderError))
    {
        error = "the graphics driver could not build the game's shaders (" + shaderError +
                "). Install or update Mesa's drivers (apt-get install libgl1-mesa-dri), or run with --headless.";
        window.Close();
        return false;
    }
    // The context has loaded the driver by now.
    LoadedLibraryPin::PinAll();
    world = &target;
    active = true;
    redrawWanted = false;
    capture.SetReady(true);
    // The screenshot that ends a level is deflated and synced to disk off the frame.
    capture.SetWriteInBackground(true);
    world->Services().screenCapture = &capture;
    world->SetFrameDrawer([this] { DrawWorld(); });
    SyncViewport();
    return true;
}

void DesktopHost::Close()
{
    if (world != nullptr)
    {
        if (world->Services().screenCapture == &capture)
        {
            world->Services().screenCapture = nullptr;
        }
        world->SetFrameDrawer(nullptr);
        world = nullptr;
    }
    capture.SetReady(false);
    capture.FinishWrites();
    if (window.IsOpen())
    {
        capture.ReleaseGl();
        if (releaseGl)
        {
            releaseGl();
        }
        renderer.Release();
    }
    window.Close();
}

void DesktopHost::SyncViewport()
{
    const GameViewport& viewport = window.Viewport();
    // The game's screen is the letterboxed column, not the window.
    world->SetScreenSize(viewport.width, viewport.height);
    capture.SetViewport(viewport);
}

void DesktopHost::DrawWorld()
{
    const GameViewport& viewport = window.Viewport();
    if (drawUi && prepareUi)
    {
        prepareUi(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    renderer.Draw(*world, viewport, window.DrawableWidth(), window.DrawableHeight());
    if (drawUi)
    {
        drawUi(viewport.x, viewport.y, viewport.width, viewport.height);
    }
}

bool DesktopHost::PumpEvents(const std::function<void()>& onBack)
{
    if (world == nullptr)
    {
        return false;
    }
    const WindowEvents events = window.PollEvents(pointerTarget ? pointerTarget() : world->GetInput());
    if (events.back && onBack)
    {
        onBack();
    }
    if (events.restart && onRestart)
    {
        onRestart();
    }
    if (events.activityChanged && window.IsActive() != active)
    {
        active = window.IsActive();
        if (onFocusChanged)
        {
            onFocusChanged(active);
        }
    }
    redrawWanted = redrawWanted || events.needsRedraw;
    SyncViewport();
    return !events.quit;
}

void DesktopHost::Present()
{
    window.SwapBuffers();
    renderer.FrameShown();
    redrawWanted = false;
}

void DesktopHost::Redraw()
{
    if (world != nullptr)
    {
        DrawWorld();
    }
}

void DesktopHost::DrawCovered()
{
    if (world != nullptr)
    {
        const GameViewport& viewport = window.Viewport();
        if (drawOverlay && prepareOverlay)
        {
            prepareOverlay(viewport.x, viewport.y, viewport.width, viewport.height);
        }
        renderer.DrawCovered(viewport, window.DrawableWidth(), window.DrawableHeight());
    }
}

void DesktopHost::DrawOverlay()
{
    if (world != nullptr && drawOverlay)
    {
        const GameViewport& viewport = window.Viewport();
        drawOverlay(viewport.x, viewport.y, viewport.width, viewport.height);
    }
}

bool DesktopHost::WriteScreenshot(const std::string& path)
{
    // The back buffer of a shown frame is gone; the world has not moved since, so drawing it
    // again gives the same picture, with what lay over it.
    Redraw();
    DrawOverlay();
    capture.SetWriteInBackground(false);
    const bool written = capture.CaptureToPng(path);
    capture.SetWriteInBackground(true);
    return written;
}

int DesktopHost::Run(Engine::World& target, const DesktopHostConfig& config, std::function<void(float step)> frame,
                     std::function<bool()> finished, std::function<void()> onBack)
{
    if (!Open(target, config))
    {
        std::fprintf(stderr, "lumora: %s\n", error.c_str());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    Clock::time_point previous = Clock::now();
    bool first = true;
    int frames = 0;
    // tools/measure-desktop.sh times the start-up by a line on standard error once the first
    // frame is finished and shown.
    const char* report = std::getenv("LUMORA_REPORT_FIRST_FRAME");
    bool reportFirstFrame = report != nullptr && report[0] != '\0' && report[0] != '0';
    // tools/measure-hitches.sh reads each frame's time from LUMORA_FRAME_TIMES.
    FrameTimeLog frameTimes;
    frameTimes.ConfigureFromEnvironment();
    while (PumpEvents(onBack))
    {
        if (!active)
        {
            // Paused: no frames, so game time, routines and music all stand still.
            if (redrawWanted)
            {
                Redraw();
                DrawOverlay();
                Present();
            }
            window.WaitForEvents(PausedWaitMilliseconds);
            first = true;
            continue;
        }
        const Clock::time_point start = Clock::now();
        float step = std::chrono::duration<float>(start - previous).count();
        if (first)
        {
            step = FirstStep;
        }
        if (config.fixedStep > 0.0f)
        {
            step = config.fixedStep;
        }
        step = std::clamp(step, 0.0f, MaxStep);
        previous = start;
        first = false;

        // A screenshot read back in an earlier frame goes to its writer once the driver is done.
        capture.Poll();
        if (frame)
        {
            frame(step);
        }
        Present();
        ++frames;
        if (frameTimes.Enabled())
        {
            frameTimes.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (reportFirstFrame)
        {
            // Shown means drawn to the last pixel, not only queued.
            renderer.Finish();
            // With the context the game got, for tools/measure-memory.sh to ask a bare one alike.
            std::fprintf(stderr, "lumora: first frame shown (%s, %d samples, %dx%d)\n",
                         window.IsOpenGlEs() ? "OpenGL ES 3.0" : "OpenGL 3.3", window.Samples(), config.width,
                         config.height);
            reportFirstFrame = false;
        }
        if ((config.maxFrames > 0 && frames >= config.maxFrames) || (finished && finished()))
        {
            break;
        }
        if (config.frameCap > 0)
        {
            // Vsync usually paces the loop already; this holds a 144 Hz screen or a driver
            // without vsync to the game's rate.
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(1.0 / config.frameCap)));
        }
    }
    frameTimes.Finish();
    int result = 0;
    if (!config.screenshotFile.empty() && !WriteScreenshot(config.screenshotFile))
    {
        std::fprintf(stderr, "lumora: could not write the screenshot %s (%s)\n", config.screenshotFile.c_str(),
                     capture.LastError().empty() ? "the frame could not be read" : capture.LastError().c_str());
        result = 1;
    }
    Close();
    return result;
}

} // namespace Lumora
