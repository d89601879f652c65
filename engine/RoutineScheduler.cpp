#include "engine/RoutineScheduler.h"

#include "engine/RoutineWait.h"
#include "engine/TimeState.h"
#include "engine/World.h"

namespace Engine
{

void RoutineWait::await_suspend(Routine::Handle handle) const noexcept
{
    World::Current().Routines().RecordWait(handle, waitKind, waitSeconds);
}

RoutineScheduler::~RoutineScheduler()
{
    for (Entry& entry : entries)
    {
        if (entry.handle)
        {
            entry.handle.destroy();
        }
    }
}

void RoutineScheduler::RecordWait(Routine::Handle handle, RoutineWaitKind kind, double seconds) const
{
    Routine::promise_type& promise = handle.promise();
    promise.waitKind = kind;
    promise.waitFrame = time.FrameCount();
    if (kind == RoutineWaitKind::EndOfFrame)
    {
        ++endOfFrameWaits;
    }
    if (kind == RoutineWaitKind::GameSeconds)
    {
        promise.wakeTime = time.GameTime() + seconds;
    }
    else if (kind == RoutineWaitKind::RealSeconds)
    {
        promise.wakeTime = time.RealTime() + seconds;
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine)
{
    Routine::Handle handle = routine.Release();
    if (!handle)
    {
        return {};
    }
    const std::uint64_t id = nextId++;
    entries.push_back(Entry{handle, &owner, id, false, false});
    const std::size_t index = entries.size() - 1;
    ResumeAt(index);
    // Entries only move when the scheduler compacts, never while a routine runs, so the new
    // routine is still at `index`; looking it up by id would make every start scan them all.
    const Entry& entry = entries[index];
    return entry.handle && !entry.stopped ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::Stop(RoutineHandle handle)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        Entry& entry = entries[i];
        if (entry.id == handle.id && entry.handle)
        {
            if (entry.resuming)
            {
                entry.stopped = true; // destroyed as soon as it suspends
            }
            else
            {
                entry.handle.destroy();
                entry.handle = {};
                needsCompaction = true;
            }
        }
    }
}

void RoutineScheduler::StopAllOf(const Behaviour& owner)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        Entry& entry = entries[i];
        if (entry.owner == &owner && entry.handle)
        {
            if (entry.resuming)
            {
                entry.stopped = true;
            }
            else
            {
                entry.handle.destroy();
                entry.handle = {};
                needsCompaction = true;
            }
        }
    }
}

bool RoutineScheduler::IsDue(const Routine::promise_type& promise, bool endOfFramePass) const
{
    // Waits are measured from the frame they began in; nothing resumes in that same frame.
    if (promise.waitFrame >= time.FrameCount())
    {
        return false;
    }
    // A tiny tolerance keeps sums of 1/60 steps from missing a whole-frame deadline by rounding.
    constexpr double tolerance = 1e-7;
    switch (promise.waitKind)
    {
    case RoutineWaitKind::NextFrame:
        return !endOfFramePass;
    case RoutineWaitKind::GameSeconds:
        return !endOfFramePass && time.GameTime() + tolerance >= promise.wakeTime;
    case RoutineWaitKind::RealSeconds:
        return !endOfFramePass && time.RealTime() + tolerance >= promise.wakeTime;
    case RoutineWaitKind::EndOfFrame:
    case RoutineWaitKind::None:
        return endOfFramePass;
    }
    return false;
}

void RoutineScheduler::ResumeAt(std::size_t index)
{
    ++resumeDepth;
    entries[index].resuming = true;
    Routine::Handle handle = entries[index].handle;
    handle.promise().waitKind = RoutineWaitKind::None;
    handle.resume();
    // The vector may have grown while the routine ran; look the entry up again by index.
    Entry& entry = entries[index];
    entry.resuming = false;
    if (handle.done() || entry.stopped)
    {
        handle.destroy();
        entry.handle = {};
        needsCompaction = true;
    }
    --resumeDepth;
}

void RoutineScheduler::ResumeTimed()
{
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (entries[i].handle && IsDue(entries[i].handle.promise(), false))
        {
            ResumeAt(i);
        }
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame()
{
    if (endOfFrameWaits == 0)
    {
        Compact();
        return;
    }
    // Waits begun from here on are for the next pass.
    endOfFrameWaits = 0;
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (entries[i].handle && entries[i].handle.promise().waitKind == RoutineWaitKind::EndOfFrame)
        {
            // End-of-frame waits are due in the frame in which they began.
            ResumeAt(i);
        }
    }
    Compact();
}

void RoutineScheduler::Compact()
{
    if (!needsCompaction || resumeDepth != 0)
    {
        return;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].handle)
        {
            entries[out++] = entries[i];
        }
    }
    entries.resize(out);
    needsCompaction = false;
}

std::size_t RoutineScheduler::RunningCount() const
{
    std::size_t n = 0;
    for (const Entry& entry : entries)
    {
        n += entry.handle ? 1u : 0u;
    }
    return n;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const
{
    for (const Entry& entry : entries)
    {
        if (entry.id == handle.id && entry.handle && !entry.stopped)
        {
            return true;
        }
    }
    return false;
}

} // namespace Engine
