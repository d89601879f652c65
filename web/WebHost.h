#pragma once

#include "capture/GlScreenCapture.h"
#include "render/GlRenderer.h"
#include "web/WebCanvas.h"

#include <functional>
#include <string>

namespace Engine
{
class InputState;
class World;
} // namespace Engine

namespace Lumora
{

// The game in a page: the canvas with its WebGL 2 context, the renderer and screen capture
// plugged into the world, and the browser's main loop. The browser calls the loop once per
// animation frame; while the page is hidden the loop is paused (no frames, so game time,
// routines and music stand still) and the focus handler hears of it.
//
//     WebHost host;
//     host.Open(world, "#canvas", error);
//     host.SetUiDrawer([&](int x, int y, int w, int h) { UiPass::Draw(world, x, y, w, h); });
//     WebHost::StartLoop([&] { host.BeforeFrame(); session.Frame(host.Step()); });
class WebHost
{
  public:
    using UiDrawer = std::function<void(int viewportX, int viewportY, int viewportWidth, int viewportHeight)>;
    using FocusHandler = std::function<void(bool active)>;

    WebHost() = default;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;
    ~WebHost();

    void SetUiDrawer(UiDrawer drawer) { drawUi = std::move(drawer); }
    // Draws what lies over the game's picture (the ads), after the frame and its screen
    // capture, so a shared screenshot holds the game alone.
    void SetOverlayDrawer(UiDrawer drawer) { drawOverlay = std::move(drawer); }
    // Where the pointer goes; the world's own input when not set.
    void SetPointerTarget(std::function<Engine::InputState&()> target) { pointerTarget = std::move(target); }
    void SetFocusHandler(FocusHandler handler) { onFocusChanged = std::move(handler); }
    // A step of this many seconds every frame instead of the measured one (a seeded built-in
    // player, whose run must match the headless one); 0 measures.
    void SetFixedStep(float seconds) { fixedStep = seconds; }
    // Keeps the world's screen at this size whatever the canvas, for the same reason; the
    // picture is still drawn into the whole letterboxed column.
    void SetFixedScreen(int width, int height);

    // Makes the context and the renderer's shaders, before there is a world to draw (they take
    // the browser a while, and need nothing of the game). False with `error` saying why.
    bool OpenCanvas(const std::string& canvasSelector, std::string& error);
    bool CanvasOpen() const { return canvasOpen; }
    // Opens the canvas if it is not yet, and plugs the renderer and screen capture into
    // `world`. False with `error` saying why.
    bool Open(Engine::World& world, const std::string& canvasSelector, std::string& error);
    void Close();

    // Draws the world as it stands without stepping it.
    void Redraw();
    // Draws only what shows around an opaque overlay that covers the whole game (a full-screen
    // ad): the game under it is not drawn.
    void DrawCovered();
    // Draws the overlay over the frame as it stands.
    void DrawOverlay();
    // Whether world steps draw; a fast-forwarded run draws only the last step of each frame.
    void SetDrawing(bool on);

    // Follows the window's size and hands the pointer to the world; call before each step.
    void BeforeFrame();
    // The seconds since the last frame, capped, as the next step; the first frame after a
    // pause takes one 60th.
    float Step();
    // True once Esc was pressed since the last call.
    bool TakeBack() { return canvas.TakeBack(); }

    WebCanvas& Canvas() { return canvas; }
    GlRenderer& Renderer() { return renderer; }

    // Runs `tick` once per animation frame from now on; never returns to the caller, as the
    // page goes on running after main() ends. StopLoop ends it.
    static void StartLoop(std::function<void()> tick);
    static void StopLoop();

  private:
    void DrawWorld();
    bool canvasOpen = false;
    void SyncScreen();

    WebCanvas canvas;
    GlRenderer renderer;
    GlScreenCapture capture;
    Engine::World* world = nullptr;
    UiDrawer drawUi;
    UiDrawer drawOverlay;
    std::function<Engine::InputState&()> pointerTarget;
    FocusHandler onFocusChanged;
    float fixedStep = 0.0f;
    int fixedWidth = 0;
    int fixedHeight = 0;
    double previousMs = 0.0;
    bool first = true;
};

} // namespace Lumora
