#include "desktop/Window.h"

#include "engine/Input.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Lumora
{

Window::~Window() { Close(); }

namespace
{
bool DriverIsHeadless(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

bool EnvironmentChoosesDriver()
{
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    return chosen != nullptr && chosen[0] != '\0';
}

void AskForContext(bool es, int multisamples)
{
    SDL_GL_ResetAttributes();
    if (es)
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    else
    {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisamples);
}

// Mesa's CPU rasterisers (llvmpipe, softpipe) and the like, by the current context's renderer
// name.
bool RendersInSoftware()
{
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int RendererName = 0x1F01; // GL_RENDERER
    const unsigned char* name = getString != nullptr ? getString(RendererName) : nullptr;
    if (name == nullptr)
    {
        return false;
    }
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "swrast"})
    {
        if (renderer.find(software) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool Window::Open(const Options& options, std::string& error)
{
    Close();
    if (options.offscreen)
    {
        // A normal-priority hint: an SDL_VIDEODRIVER set by the user still wins.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    else
    {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // Fingers are handled as fingers; SDL's copies of them as mouse clicks would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("cannot open a window: no display was found (") + SDL_GetError() +
                "). Run with --headless, or set SDL_VIDEODRIVER=offscreen to render without a display.";
        return false;
    }
    sdlStarted = true;

    // Without a display SDL quietly falls back to its offscreen driver; a player who asked for
    // a window would then stare at nothing while the game runs invisibly.
    if (!options.offscreen && !EnvironmentChoosesDriver() && DriverIsHeadless(SDL_GetCurrentVideoDriver()))
    {
        error = "cannot open a window: no display was found (is DISPLAY or WAYLAND_DISPLAY set?). Run with "
                "--headless, or set SDL_VIDEODRIVER=offscreen to render without a display.";
        Close();
        return false;
    }

    openGlEs = options.openGlEs;
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int width = std::max(1, options.width);
    const int height = std::max(1, options.height);
    // Four samples a pixel make the platform edges clean on a graphics card, where they come
    // almost free. A software renderer pays four times the memory traffic on every pixel of
    // the screen for them (the sky, the interface, the present), and the picture it hands over
    // shows one sample a pixel all the same; there the window stays at one. A driver without
    // multisampling still gets a window.
    //
    // Left to choose, one sample first, in a window not yet shown: that tells which renderer
    // this is, and a software renderer (the machine without a graphics card, the benchmarks)
    // keeps it and starts with one context. A graphics card gets a window with four samples in
    // its place.
    auto open = [&](int multisamples)
    {
        AskForContext(openGlEs, multisamples);
        SDL_Window* made = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            width, height, flags | SDL_WINDOW_HIDDEN);
        SDL_GLContext context = made != nullptr ? SDL_GL_CreateContext(made) : nullptr;
        if (context == nullptr)
        {
            if (made != nullptr)
            {
                SDL_DestroyWindow(made);
            }
            return false;
        }
        if (glContext != nullptr)
        {
            SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext));
            SDL_DestroyWindow(window);
        }
        window = made;
        glContext = context;
        return true;
    };
    if (options.samples >= 4)
    {
        if (!open(4))
        {
            open(0);
        }
    }
    else if (open(0) && options.samples == 0 && !RendersInSoftware())
    {
        open(4);
    }
    if (window != nullptr)
    {
        SDL_ShowWindow(window);
    }
    if (window == nullptr || glContext == nullptr)
    {
        const char* api = openGlEs ? "OpenGL ES 3.0" : "OpenGL 3.3 (core profile)";
        error = std::string("cannot start the graphics: ") + api + " is not available (" + SDL_GetError() +
                "). Install Mesa's drivers (apt-get install libgl1-mesa-dri libegl-mesa0), or run with --headless.";
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(glContext));
    if (!options.vsync || SDL_GL_SetSwapInterval(1) != 0)
    {
        SDL_GL_SetSwapInterval(0);
    }
    int gotBuffers = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &gotBuffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    if (gotBuffers == 0)
    {
        samples = 0;
    }
    minimised = false;
    focused = true;
    fullscreen = false;
    pointerHeld = false;
    fingerId = -1;
    UpdateSize();
    return true;
}

void Window::Close()
{
    if (glContext != nullptr)
    {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext));
        glContext = nullptr;
    }
    if (window != nullptr)
    {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (sdlStarted)
    {
        // Only video: the sound output keeps its own part of SDL.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        sdlStarted = false;
    }
}

void Window::UpdateSize()
{
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    viewport = GameViewport::Fit(drawableWidth, drawableHeight);
}

void Window::PointerDown(float windowX, float windowY, Engine::InputState& input)
{
    float x = 0.0f;
    float y = 0.0f;
    // A press in the letterbox is not a press in the game; a drag that wanders there is.
    if (!GameViewport::WindowToViewport(windowX, windowY, windowWidth, windowHeight, drawableWidth, drawableHeight,
                                        viewport, x, y))
    {
        return;
    }
    pointerHeld = true;
    pointerX = x;
    pointerY = y;
    input.SetPointer(true, x, y);
}

void Window::PointerMove(float windowX, float windowY, Engine::InputState& input)
{
    GameViewport::WindowToViewport(windowX, windowY, windowWidth, windowHeight, drawableWidth, drawableHeight, viewport,
                                   pointerX, pointerY);
    input.SetPointer(pointerHeld, pointerX, pointerY);
}

void Window::PointerUp(Engine::InputState& input)
{
    if (!pointerHeld)
    {
        return;
    }
    pointerHeld = false;
    input.SetPointer(false, pointerX, pointerY);
}

WindowEvents Window::PollEvents(Engine::InputState& input)
{
    WindowEvents events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        HandleEvent(event, input, events);
    }
    return events;
}

void Window::WaitForEvents(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

void Window::HandleEvent(const SDL_Event& event, Engine::InputState& input, WindowEvents& events)
{
    switch (event.type)
    {
    case SDL_QUIT:
        events.quit = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        minimised = true;
        events.activityChanged = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        minimised = false;
        events.activityChanged = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            minimised = true;
            events.activityChanged = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            minimised = false;
            events.activityChanged = true;
            events.needsRedraw = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused = false;
            events.activityChanged = true;
            // A finger or button held while switching away would otherwise steer forever.
            PointerUp(input);
            fingerId = -1;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            events.activityChanged = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateSize();
            events.needsRedraw = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            events.needsRedraw = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat != 0)
        {
            break;
        }
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.scancode == SDL_SCANCODE_AC_BACK)
        {
            events.back = true;
        }
        else if (event.key.keysym.sym == SDLK_F5)
        {
            events.restart = true;
        }
        else if (event.key.keysym.sym == SDLK_F11)
        {
            ToggleFullscreen();
            events.needsRedraw = true;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && fingerId < 0)
        {
            PointerDown(static_cast<float>(event.button.x), static_cast<float>(event.button.y), input);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && fingerId < 0)
        {
            PointerMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), input);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT && fingerId < 0)
        {
            PointerUp(input);
        }
        break;
    case SDL_FINGERDOWN:
        if (fingerId < 0 && !pointerHeld)
        {
            PointerDown(event.tfinger.x * static_cast<float>(windowWidth),
                        event.tfinger.y * static_cast<float>(windowHeight), input);
            if (pointerHeld)
            {
                fingerId = static_cast<long long>(event.tfinger.fingerId);
            }
        }
        break;
    case SDL_FINGERMOTION:
        if (static_cast<long long>(event.tfinger.fingerId) == fingerId)
        {
            PointerMove(event.tfinger.x * static_cast<float>(windowWidth),
                        event.tfinger.y * static_cast<float>(windowHeight), input);
        }
        break;
    case SDL_FINGERUP:
        if (static_cast<long long>(event.tfinger.fingerId) == fingerId)
        {
            PointerMove(event.tfinger.x * static_cast<float>(windowWidth),
                        event.tfinger.y * static_cast<float>(windowHeight), input);
            PointerUp(input);
            fingerId = -1;
        }
        break;
    default:
        break;
    }
}

void Window::SwapBuffers()
{
    if (window != nullptr)
    {
        SDL_GL_SwapWindow(window);
    }
}

void Window::ToggleFullscreen()
{
    if (window == nullptr)
    {
        return;
    }
    fullscreen = !fullscreen;
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    UpdateSize();
}

} // namespace Lumora
