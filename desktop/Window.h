#pragma once

#include "render/GameViewport.h"

#include <string>

struct SDL_Window;
union SDL_Event;

namespace Engine
{
class InputState;
}

namespace Lumora
{

// What happened to the window since the last poll, for the host loop to act on.
struct WindowEvents
{
    bool quit = false;
    // Esc or a phone's back key.
    bool back = false;
    // F5: start the level again.
    bool restart = false;
    // Minimised, restored, focus lost or gained: the game pauses and mutes while inactive.
    bool activityChanged = false;
    // Exposed or resized: the last frame should be drawn again even if the game is paused.
    bool needsRedraw = false;
};

// The SDL window with its OpenGL context (3.3 core, 4x multisampling when the driver has it),
// and the pointer: the left mouse button and the first finger on a touch screen both drive the
// engine's one pointer, in game viewport pixels with the origin at the bottom left.
class Window
{
  public:
    struct Options
    {
        int width = 540;
        int height = 960;
        // SDL's offscreen video driver: renders without a display (screenshots in CI).
        bool offscreen = false;
        bool vsync = true;
        // Ask for an OpenGL ES 3.0 context instead of desktop 3.3 core (the browser build's API).
        bool openGlEs = false;
        // Samples a pixel: 4 on a graphics card and 1 on a software renderer when left at 0;
        // 1 or 4 to choose (4 falls back to 1 on a driver without it).
        int samples = 0;
        std::string title = "Lumora";
    };

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // False with one message in `error` saying what is missing and how to get it.
    bool Open(const Options& options, std::string& error);
    void Close();
    bool IsOpen() const { return window != nullptr; }

    // Handles every pending event; pointer changes go to `input` for the next frame.
    WindowEvents PollEvents(Engine::InputState& input);
    // Sleeps until an event arrives or `milliseconds` pass (the paused loop).
    void WaitForEvents(int milliseconds);
    void SwapBuffers();
    void ToggleFullscreen();

    // Not minimised and holding the input focus.
    bool IsActive() const { return !minimised && focused; }
    bool IsOpenGlEs() const { return openGlEs; }
    // Samples per pixel of the window's framebuffer: 0 on a software renderer (see Open).
    int Samples() const { return samples; }
    int DrawableWidth() const { return drawableWidth; }
    int DrawableHeight() const { return drawableHeight; }
    const GameViewport& Viewport() const { return viewport; }

  private:
    void UpdateSize();
    void HandleEvent(const SDL_Event& event, Engine::InputState& input, WindowEvents& events);
    void PointerDown(float windowX, float windowY, Engine::InputState& input);
    void PointerMove(float windowX, float windowY, Engine::InputState& input);
    void PointerUp(Engine::InputState& input);

    SDL_Window* window = nullptr;
    void* glContext = nullptr;
    bool sdlStarted = false;
    bool openGlEs = false;
    int samples = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    GameViewport viewport;
    bool minimised = false;
    bool focused = true;
    bool fullscreen = false;

    bool pointerHeld = false;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    // The finger that drives the pointer; -1 while no finger is down.
    long long fingerId = -1;
};

} // namespace Lumora
