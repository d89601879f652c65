#pragma once

#include "render/GameViewport.h"

#include <deque>
#include <string>

namespace Engine
{
class InputState;
}

namespace Lumora
{

// The page's canvas with its WebGL 2 context, and the pointer. The canvas fills the window (the
// page's style sheet sees to that); its drawable size follows the CSS size times the device
// pixel ratio, capped so a phone that renders in software keeps its frame rate. The game keeps
// its 9:16 column letterboxed in the middle, in any orientation.
//
// Mouse and the first finger on a touch screen drive the one pointer. Presses and releases are
// queued and handed to the game one change a frame, so a tap shorter than a frame still reaches
// the game as a press and then a release (a click).
class WebCanvas
{
  public:
    // A phone at 3x renders nine times the pixels of 1x; 2x looks as sharp at arm's length.
    static constexpr double MaxPixelRatio = 2.0;

    WebCanvas() = default;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;
    ~WebCanvas();

    // Makes the WebGL 2 context on the canvas with the given CSS selector and listens to the
    // pointer. False with `error` saying why (no WebGL 2 in this browser).
    bool Open(const std::string& selector, std::string& error);
    void Close();

    // Follows the window's size; call once a frame before drawing.
    void UpdateSize();
    // Hands the next queued pointer change (or the latest position, after a move) to `input`;
    // without a pointer event since the last call, `input` is left alone.
    void FeedPointer(Engine::InputState& input);
    // True once Esc was pressed since the last call.
    bool TakeBack();

    int DrawableWidth() const { return drawableWidth; }
    int DrawableHeight() const { return drawableHeight; }
    const GameViewport& Viewport() const { return viewport; }

    // What one pointer event does, in CSS pixels relative to the canvas; public for the
    // callbacks of the page.
    void PointerDown(float cssX, float cssY);
    void PointerMove(float cssX, float cssY);
    void PointerUp();
    void Back() { backPressed = true; }
    // The finger that drives the pointer; -1 while none is down.
    long fingerId = -1;

  private:
    struct PointerChange
    {
        bool held = false;
        float x = 0.0f;
        float y = 0.0f;
    };

    bool ToViewport(float cssX, float cssY, float& x, float& y) const;

    std::string selector;
    int context = 0;
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    GameViewport viewport;
    // Presses and releases not yet seen by the game, oldest first.
    std::deque<PointerChange> changes;
    bool held = false;
    float x = 0.0f;
    float y = 0.0f;
    // The pointer moved since the game was last handed it.
    bool moved = false;
    bool backPressed = false;
};

} // namespace Lumora
