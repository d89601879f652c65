/*
 * Passes pointer events from SetPointer through a small queue to Sample, which derives the press
 * and release flags that Input reads.
 */
#include "engine/Input.h"

#include "engine/World.h"

namespace Engine
{

void InputState::SetPointer(bool value, float x, float y)
{
    const Vector3 at(x, y, 0.0f);
    if (value != nextHeld)
    {
        if (queuedChanges < MaxQueuedChanges)
        {
            ++queuedChanges;
        }
        // With a full queue the count stays put and the last slot is overwritten, so the queue
        // still ends in the newest held state.
        changes[queuedChanges - 1] = {value, at};
    }
    nextHeld = value;
    nextPosition = at;
}

void InputState::Sample()
{
    bool now = nextHeld;
    Vector3 at = nextPosition;
    if (queuedChanges > 0)
    {
        // The oldest change first, where it happened; a move after it waits for its own frame.
        now = changes[0].held;
        at = changes[0].position;
        for (int i = 1; i < queuedChanges; ++i)
        {
            changes[i - 1] = changes[i];
        }
        --queuedChanges;
        // Once the queue is empty the newest position wins: a press at x 10 and a move to 30
        // before one Sample report the press at 30.
        if (queuedChanges == 0 && now == nextHeld)
        {
            at = nextPosition;
        }
    }
    // Both flags compare with the previous frame's state, so `held` is overwritten after them.
    pressedThisFrame = now && !held;
    releasedThisFrame = !now && held;
    held = now;
    position = at;
}

bool Input::GetMouseButtonDown(int button) { return button == 0 && World::Current().GetInput().PressedThisFrame(); }
bool Input::GetMouseButtonUp(int button) { return button == 0 && World::Current().GetInput().ReleasedThisFrame(); }
bool Input::GetMouseButton(int button) { return button == 0 && World::Current().GetInput().Held(); }
Vector3 Input::MousePosition() { return World::Current().GetInput().Position(); }

} // namespace Engine
