#pragma once

#include "engine/Vector3.h"

namespace Engine
{

// The primary pointer (mouse or first finger), sampled once at the start of each frame. The
// position is in window pixels with the origin at the bottom left.
class InputState
{
  public:
    // Set by the host (window, test or built-in player) before the frame.
    void SetPointer(bool held, float x, float y)
    {
        nextHeld = held;
        nextPosition = {x, y, 0.0f};
    }
    // Frame step 1.
    void Sample()
    {
        pressedThisFrame = nextHeld && !held;
        releasedThisFrame = !nextHeld && held;
        held = nextHeld;
        position = nextPosition;
    }

    // What the host set for the next frame, before it is sampled (recordings keep it).
    bool PendingHeld() const { return nextHeld; }
    const Vector3& PendingPosition() const { return nextPosition; }

    bool PressedThisFrame() const { return pressedThisFrame; }
    bool ReleasedThisFrame() const { return releasedThisFrame; }
    bool Held() const { return held; }
    const Vector3& Position() const { return position; }

  private:
    bool nextHeld = false;
    Vector3 nextPosition;
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    Vector3 position;
};

// Behaviour-side reads of the current world's pointer.
class Input
{
  public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    static Vector3 MousePosition();
};

} // namespace Engine
