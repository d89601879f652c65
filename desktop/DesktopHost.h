#pragma once

#include "capture/GlScreenCapture.h"
#include "desktop/Window.h"
#include "render/GlRenderer.h"

#include <functional>
#include <string>

namespace Engine
{
class InputState;
class World;
} // namespace Engine

namespace Lumora
{

struct DesktopHostConfig
{
    int width = 540;
    int height = 960;
    // SDL's offscreen video driver: the game renders without a display (CI, screenshots).
    bool offscreen = false;
    // PNG of the last drawn frame, written at exit; empty for none.
    std::string screenshotFile;
    // Stop after this many frames; 0 for no limit.
    int maxFrames = 0;
    // Frames per second at most; 0 lets the loop run as fast as it can (tests, benchmarks).
    int frameCap = 60;
    bool vsync = true;
    // A step of this many seconds every frame instead of the measured one, for repeatable
    // offscreen runs; 0 measures.
    float fixedStep = 0.0f;
    // OpenGL ES 3.0 instead of desktop OpenGL 3.3 core.
    bool openGlEs = false;
    // Samples a pixel of the window (see Window::Options::samples); 0 chooses by the renderer.
    int samples = 0;
    std::string title = "Lumora";
};

// The windowed game loop: opens the window, draws the world each frame (3D, then the user
// interface through the UI hook), feeds it the pointer, pauses while the window is minimised
// or in the background, and writes the exit screenshot.
//
//     DesktopHost host;
//     host.SetUiDrawer([&](int x, int y, int w, int h) { ui.Draw(world, x, y, w, h); });
//     host.SetFocusHandler([&](bool active) { audio.SetMuted(!active); });
//     return host.Run(world, config, [&](float step) { session.Frame(step); },
//                     [&] { return session.Finished(); }, [&] { backButton(); });
class DesktopHost
{
  public:
    // Draws the user interface over the 3D frame, in the game viewport (drawable pixels, origin
    // at the bottom left). Called with the OpenGL context current, so a UI renderer may make
    // its textures on the first call.
    using UiDrawer = std::function<void(int viewportX, int viewportY, int viewportWidth, int viewportHeight)>;
    // True when the game becomes active again, false when it is minimised or loses focus.
    using FocusHandler = std::function<void(bool active)>;

    DesktopHost() = default;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;
    ~DesktopHost();

    void SetUiDrawer(UiDrawer drawer) { drawUi = std::move(drawer); }
    // Called before the 3D frame with the viewport the UI hook will be given, so the UI renderer
    // can bring its textures up to date before anything is drawn into the window; when the
    // game's picture is covered, the overlay's is called there instead.
    void SetUiPreparer(UiDrawer preparer) { prepareUi = std::move(preparer); }
    void SetOverlayPreparer(UiDrawer preparer) { prepareOverlay = std::move(preparer); }
    // Draws what lies over the game's picture (the ads), after the frame and its screen
    // capture, so a shared screenshot holds the game alone.
    void SetOverlayDrawer(UiDrawer drawer) { drawOverlay = std::move(drawer); }
    // Where the window's pointer goes; the world's own input when not set.
    void SetPointerTarget(std::function<Engine::InputState&()> target) { pointerTarget = std::move(target); }
    void SetFocusHandler(FocusHandler handler) { onFocusChanged = std::move(handler); }
    // F5; nothing when not set.
    void SetRestartHandler(std::function<void()> handler) { onRestart = std::move(handler); }
    // Called while the context still exists at Close, so the UI can free what it made.
    void SetGlReleaseHook(std::function<void()> hook) { releaseGl = std::move(hook); }

    // The whole run: Open, frames until the window closes, `finished` says so or maxFrames is
    // reached, then the screenshot and Close. Returns 0, or 1 when the window or graphics
    // could not start (after one message on standard error saying what is missing). With
    // LUMORA_REPORT_FIRST_FRAME=1 in the environment, "lumora: first frame shown" goes to
    // standard error as the first frame is shown (start-up measurements), with the context got.
    // With LUMORA_FRAME_TIMES=FILE, every frame's milliseconds go to FILE and a summary to
    // standard error at exit (FrameTimeLog).
    int Run(Engine::World& world, const DesktopHostConfig& config, std::function<void(float step)> frame,
            std::function<bool()> finished, std::function<void()> onBack);

    // The pieces of Run, for benchmarks and tests that step frames themselves.
    // Opens the window and plugs the renderer and screen capture into the world. False with
    // the message in Error().
    bool Open(Engine::World& world, const DesktopHostConfig& config);
    // Handles window events; false once the window was asked to close.
    bool PumpEvents(const std::function<void()>& onBack);
    // Shows the frame drawn by the last world step.
    void Present();
    // Draws the world as it stands without stepping it (exposed windows, the exit screenshot).
    void Redraw();
    // Draws only what shows around an opaque overlay that covers the whole game (a full-screen
    // ad): the game under it is not drawn.
    void DrawCovered();
    // Draws the overlay over the frame as it stands.
    void DrawOverlay();
    // Writes the current frame to a PNG; false when it could not be read or written.
    bool WriteScreenshot(const std::string& path);
    void Close();

    const std::string& Error() const { return error; }
    bool IsActive() const { return window.IsActive(); }
    Window& GetWindow() { return window; }
    GlRenderer& Renderer() { return renderer; }
    GlScreenCapture& Capture() { return capture; }

  private:
    void DrawWorld();
    void SyncViewport();

    Window window;
    GlRenderer renderer;
    GlScreenCapture capture;
    Engine::World* world = nullptr;
    UiDrawer drawUi;
    UiDrawer drawOverlay;
    UiDrawer prepareUi;
    UiDrawer prepareOverlay;
    std::function<Engine::InputState&()> pointerTarget;
    FocusHandler onFocusChanged;
    std::function<void()> onRestart;
    std::function<void()> releaseGl;
    bool active = true;
    bool redrawWanted = false;
    std::string error;
};

} // namespace Lumora
