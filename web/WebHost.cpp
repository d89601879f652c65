#include "web/WebHost.h"

#include "engine/World.h"

#include <algorithm>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <utility>

namespace Lumora
{

namespace
{

// A step longer than this (a tab brought back, a hitch) is taken as this, so the ball never
// tunnels through a platform.
constexpr float MaxStep = 1.0f / 3.0f;
constexpr float FirstStep = 1.0f / 60.0f;

std::function<void()>& LoopTick()
{
    static std::function<void()> tick;
    return tick;
}

void RunTick()
{
    if (LoopTick())
    {
        LoopTick()();
    }
}

} // namespace

WebHost::~WebHost() { Close(); }

bool WebHost::OpenCanvas(const std::string& canvasSelector, std::string& error)
{
    if (canvasOpen)
    {
        return true;
    }
    if (!canvas.Open(canvasSelector, error))
    {
        return false;
    }
    std::string shaderError;
    if (!renderer.Init(true, shaderError))
    {
        error = "the browser could not build the game's shaders (" + shaderError + ")";
        canvas.Close();
        return false;
    }
    canvasOpen = true;
    return true;
}

bool WebHost::Open(Engine::World& target, const std::string& canvasSelector, std::string& error)
{
    if (world != nullptr)
    {
        Close();
    }
    if (!OpenCanvas(canvasSelector, error))
    {
        return false;
    }
    world = &target;
    capture.SetReady(true);
    capture.SetPacking(PngWriter::Packing::Stored);
    // The frame that ends a level reads the screen back; the picture is stored a frame later.
    capture.SetWriteInBackground(true);
    world->Services().screenCapture = &capture;
    SetDrawing(true);
    SyncScreen();

    emscripten_set_visibilitychange_callback(
        this, EM_TRUE,
        [](int, const EmscriptenVisibilityChangeEvent* event, void* user) -> EM_BOOL
        {
            WebHost& host = *static_cast<WebHost*>(user);
            const bool visible = event->hidden == EM_FALSE;
            if (visible)
            {
                host.first = true;
                emscripten_resume_main_loop();
            }
            else
            {
                emscripten_pause_main_loop();
            }
            if (host.onFocusChanged)
            {
                host.onFocusChanged(visible);
            }
            return EM_FALSE;
        });
    return true;
}

void WebHost::Close()
{
    if (world != nullptr)
    {
        emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
        if (world->Services().screenCapture == &capture)
        {
            world->Services().screenCapture = nullptr;
        }
        world->SetFrameDrawer(nullptr);
        world = nullptr;
        capture.SetReady(false);
    }
    if (canvasOpen)
    {
        renderer.Release();
        canvas.Close();
        canvasOpen = false;
    }
}

void WebHost::Redraw()
{
    if (world != nullptr)
    {
        DrawWorld();
    }
}

void WebHost::DrawCovered()
{
    if (world != nullptr)
    {
        renderer.DrawCovered(canvas.Viewport(), canvas.DrawableWidth(), canvas.DrawableHeight());
    }
}

void WebHost::DrawOverlay()
{
    if (world != nullptr && drawOverlay)
    {
        const GameViewport& viewport = canvas.Viewport();
        drawOverlay(viewport.x, viewport.y, viewport.width, viewport.height);
    }
}

void WebHost::SetDrawing(bool on)
{
    if (world != nullptr)
    {
        world->SetFrameDrawer(on ? Engine::World::FrameDrawer([this] { DrawWorld(); }) : nullptr);
    }
}

void WebHost::SetFixedScreen(int width, int height)
{
    fixedWidth = width;
    fixedHeight = height;
    if (world != nullptr)
    {
        SyncScreen();
    }
}

void WebHost::SyncScreen()
{
    const GameViewport& viewport = canvas.Viewport();
    if (fixedWidth > 0 && fixedHeight > 0)
    {
        world->SetScreenSize(fixedWidth, fixedHeight);
    }
    else
    {
        world->SetScreenSize(viewport.width, viewport.height);
    }
    capture.SetViewport(viewport);
}

void WebHost::BeforeFrame()
{
    if (world == nullptr)
    {
        return;
    }
    capture.PumpWrites();
    canvas.UpdateSize();
    SyncScreen();
    canvas.FeedPointer(pointerTarget ? pointerTarget() : world->GetInput());
}

float WebHost::Step()
{
    const double now = emscripten_get_now();
    float step = static_cast<float>((now - previousMs) / 1000.0);
    if (first)
    {
        step = FirstStep;
        first = false;
    }
    previousMs = now;
    if (fixedStep > 0.0f)
    {
        step = fixedStep;
    }
    return std::clamp(step, 0.0f, MaxStep);
}

void WebHost::DrawWorld()
{
    const GameViewport& viewport = canvas.Viewport();
    renderer.Draw(*world, viewport, canvas.DrawableWidth(), canvas.DrawableHeight());
    if (drawUi)
    {
        drawUi(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    // No fence wait here (GlRenderer::FrameShown): the browser shows the frame when the tick
    // returns and paces the loop itself, and WebGL refuses blocking waits.
}

void WebHost::StartLoop(std::function<void()> tick)
{
    LoopTick() = std::move(tick);
    // 0: the browser's own rate (requestAnimationFrame); true: main() does not return here,
    // so whatever it holds on its stack stays alive for the loop.
    emscripten_set_main_loop(RunTick, 0, EM_TRUE);
}

void WebHost::StopLoop()
{
    // The tick may be the caller: it is left in place, the browser just stops calling it.
    emscripten_cancel_main_loop();
}

} // namespace Lumora
