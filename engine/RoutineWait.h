#pragma once

#include "engine/Routine.h"

namespace Engine
{

// The waits a routine can co_await. Each records what the routine waits for in its promise;
// the scheduler resumes it when the wait is over, never in the frame in which it began waiting.
class RoutineWait
{
  public:
    RoutineWait(RoutineWaitKind kind, double seconds) : waitKind(kind), waitSeconds(seconds) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept;
    void await_resume() const noexcept {}

  private:
    RoutineWaitKind waitKind;
    double waitSeconds;
};

// Resumes in the next frame, after every Update.
inline RoutineWait WaitForNextFrame() { return {RoutineWaitKind::NextFrame, 0.0}; }

// Resumes in the first later frame by which `seconds` of game (scaled) time have passed; a
// delay of 0 or less still waits for the next frame.
inline RoutineWait WaitForSeconds(float seconds)
{
    return {RoutineWaitKind::GameSeconds, static_cast<double>(seconds)};
}

// The same in real (unscaled) time.
inline RoutineWait WaitForSecondsRealtime(float seconds)
{
    return {RoutineWaitKind::RealSeconds, static_cast<double>(seconds)};
}

// Resumes after the current frame has been drawn.
inline RoutineWait WaitForEndOfFrame() { return {RoutineWaitKind::EndOfFrame, 0.0}; }

} // namespace Engine
