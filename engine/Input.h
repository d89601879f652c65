#pragma once

#include "engine/Vector3.h"

namespace Engine
{

// The primary pointer (mouse or first finger), sampled once at the start of each frame. The
// position is in window pixels with the origin at the bottom left.
//
// A quick click or tap can put a press and its release between two frames (both arrive in one
// poll of the window's events). Each change of the held state is therefore queued and a frame
// takes at most one of them: the press is seen in one frame and the release in the next, so
// every tap reaches the buttons and the ball's drag as a whole press and release.
class InputState
{
  public:
    // Set by the host (window, test or built-in player) before the frame, once per event.
    void SetPointer(bool held, float x, float y);
    // Frame step 1.
    void Sample();

    // What the host set for the next frame, before it is sampled (recordings keep it).
    bool PendingHeld() const { return nextHeld; }
    const Vector3& PendingPosition() const { return nextPosition; }

    bool PressedThisFrame() const { return pressedThisFrame; }
    bool ReleasedThisFrame() const { return releasedThisFrame; }
    bool Held() const { return held; }
    const Vector3& Position() const { return position; }

  private:
    struct Change
    {
        bool held = false;
        Vector3 position;
    };
    // A double tap inside one frame is four changes; more than that in one frame no hand makes,
    // and the last of them then stands for the rest.
    static constexpr int MaxQueuedChanges = 4;

    Change changes[MaxQueuedChanges];
    int queuedChanges = 0;
    // The held state after the last SetPointer, and where the pointer is now.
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
