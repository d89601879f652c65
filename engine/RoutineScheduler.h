#pragma once

#include "engine/Routine.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Behaviour;
class TimeState;

// Keeps every running routine with the behaviour it runs on and resumes them at the two points
// of the frame: after Update (next frame and timed waits) and after drawing (end of frame).
class RoutineScheduler
{
  public:
    // Room for the routines of a busy level from the start, so running them never grows the list.
    explicit RoutineScheduler(const TimeState& time) : time(time) { entries.reserve(512); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle Start(Behaviour& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Behaviour& owner);

    void ResumeTimed();
    void ResumeEndOfFrame();

    std::size_t RunningCount() const;
    bool IsRunning(RoutineHandle handle) const;

    // Called by a wait when its routine suspends.
    void RecordWait(Routine::Handle handle, RoutineWaitKind kind, double seconds) const;

  private:
    struct Entry
    {
        Routine::Handle handle;
        const Behaviour* owner = nullptr;
        std::uint64_t id = 0;
        bool stopped = false;
        bool resuming = false;
    };

    bool IsDue(const Routine::promise_type& promise, bool endOfFramePass) const;
    void ResumeAt(std::size_t index);
    void Compact();

    const TimeState& time;
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;
    int resumeDepth = 0; // routines may start routines, which run at once
    // End-of-frame waits begun since the last end-of-frame pass: most frames have none, and then
    // the pass need not look at every routine.
    mutable std::size_t endOfFrameWaits = 0;
    bool needsCompaction = false;
};

} // namespace Engine
