#include "web/WebCanvas.h"

#include "engine/Input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten/html5.h>

namespace Lumora
{

namespace
{

WebCanvas& Of(void* user) { return *static_cast<WebCanvas*>(user); }

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void* user)
{
    if (event->button == 0)
    {
        Of(user).PointerDown(static_cast<float>(event->targetX), static_cast<float>(event->targetY));
    }
    return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void* user)
{
    Of(user).PointerMove(static_cast<float>(event->targetX), static_cast<float>(event->targetY));
    return EM_TRUE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void* user)
{
    if (event->button == 0)
    {
        Of(user).PointerUp();
    }
    return EM_TRUE;
}

// Every touch handler takes the event (returns true): the page then neither scrolls, nor zooms,
// nor sends the mouse events a browser makes up after a tap, which would press twice.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user)
{
    WebCanvas& canvas = Of(user);
    for (int i = 0; i < event->numTouches; ++i)
    {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged)
        {
            continue;
        }
        const float tx = static_cast<float>(touch.targetX);
        const float ty = static_cast<float>(touch.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART && canvas.fingerId < 0)
        {
            canvas.fingerId = touch.identifier;
            canvas.PointerDown(tx, ty);
        }
        else if (touch.identifier == canvas.fingerId)
        {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            {
                canvas.PointerMove(tx, ty);
            }
            else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
            {
                canvas.PointerMove(tx, ty);
                canvas.PointerUp();
                canvas.fingerId = -1;
            }
        }
    }
    return EM_TRUE;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* user)
{
    if (std::strcmp(event->key, "Escape") == 0)
    {
        Of(user).Back();
        return EM_TRUE;
    }
    return EM_FALSE;
}

} // namespace

WebCanvas::~WebCanvas() { Close(); }

bool WebCanvas::Open(const std::string& canvasSelector, std::string& error)
{
    Close();
    selector = canvasSelector;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.premultipliedAlpha = EM_FALSE;
    // The screen capture reads the frame back within the frame that drew it, so the browser
    // need not keep the buffer once it is shown.
    attributes.preserveDrawingBuffer = EM_FALSE;
    // The game draws with WebGL 2's own calls and no extension; turning on every extension the
    // browser has (Emscripten's default) took tens of milliseconds of the page's start.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle = emscripten_webgl_create_context(selector.c_str(), &attributes);
    if (handle <= 0)
    {
        error = "this browser has no WebGL 2, which the game needs to draw";
        return false;
    }
    context = static_cast<int>(handle);
    emscripten_webgl_make_context_current(handle);
    // The one extension asked for: with it the browser compiles the shaders in the background
    // and the game can ask whether they are done without waiting on each.
    emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "KHR_parallel_shader_compile");

    const char* target = selector.c_str();
    emscripten_set_mousedown_callback(target, this, EM_TRUE, OnMouseDown);
    // Moves and releases are followed on the whole window, so a drag that leaves the canvas
    // still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouseMove);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouseUp);
    emscripten_set_touchstart_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyDown);
    UpdateSize();
    return true;
}

void WebCanvas::Close()
{
    if (context == 0)
    {
        return;
    }
    const char* target = selector.c_str();
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_webgl_destroy_context(context);
    context = 0;
}

void WebCanvas::UpdateSize()
{
    emscripten_get_element_css_size(selector.c_str(), &cssWidth, &cssHeight);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, MaxPixelRatio);
    const int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    if (w != drawableWidth || h != drawableHeight)
    {
        // Sizing a canvas throws its drawing buffer away and makes a new one, which takes a
        // while: the page sizes it before the program starts, and a canvas of the size already
        // is left as it is.
        int elementWidth = 0;
        int elementHeight = 0;
        emscripten_get_canvas_element_size(selector.c_str(), &elementWidth, &elementHeight);
        if (elementWidth != w || elementHeight != h)
        {
            emscripten_set_canvas_element_size(selector.c_str(), w, h);
        }
        drawableWidth = w;
        drawableHeight = h;
        viewport = GameViewport::Fit(w, h);
    }
}

bool WebCanvas::ToViewport(float cssX, float cssY, float& outX, float& outY) const
{
    return GameViewport::WindowToViewport(cssX, cssY, static_cast<int>(std::lround(cssWidth)),
                                          static_cast<int>(std::lround(cssHeight)), drawableWidth, drawableHeight,
                                          viewport, outX, outY);
}

void WebCanvas::PointerDown(float cssX, float cssY)
{
    float px = 0.0f;
    float py = 0.0f;
    // A press in the letterbox is not a press in the game; a drag that wanders there is.
    if (held || !ToViewport(cssX, cssY, px, py))
    {
        return;
    }
    held = true;
    x = px;
    y = py;
    changes.push_back({true, x, y});
}

void WebCanvas::PointerMove(float cssX, float cssY)
{
    ToViewport(cssX, cssY, x, y);
    moved = true;
}

void WebCanvas::PointerUp()
{
    if (!held)
    {
        return;
    }
    held = false;
    changes.push_back({false, x, y});
}

void WebCanvas::FeedPointer(Engine::InputState& input)
{
    if (!changes.empty())
    {
        const PointerChange change = changes.front();
        changes.pop_front();
        // A change is seen where it happened; the last one queued at the latest position.
        input.SetPointer(change.held, changes.empty() ? x : change.x, changes.empty() ? y : change.y);
        moved = moved && !changes.empty();
        return;
    }
    // A frame without a pointer event leaves the input as it stands: the built-in player sets
    // the pointer itself, and the page's idle mouse said again each frame would lift its finger
    // for a frame, so the page's run would drift from the headless one.
    if (moved)
    {
        moved = false;
        input.SetPointer(held, x, y);
    }
}

bool WebCanvas::TakeBack()
{
    const bool pressed = backPressed;
    backPressed = false;
    return pressed;
}

} // namespace Lumora
