#pragma once

#include "engine/Coroutine.h"
#include "engine/RoutineFramePool.h"

#include <cstdint>
#include <exception>
#include <utility>

namespace Engine
{

// What a suspended routine is waiting for.
enum class RoutineWaitKind
{
    None,
    NextFrame,
    GameSeconds,
    RealSeconds,
    EndOfFrame,
};

// A timed routine, written as a coroutine:
//
//     Routine Platform::CRBouncing() { ...; co_await WaitForNextFrame(); ... }
//
// The coroutine starts suspended; Behaviour::StartCoroutine runs it to its first wait.
class Routine
{
  public:
    struct promise_type
    {
        RoutineWaitKind waitKind = RoutineWaitKind::None;
        double wakeTime = 0.0;
        std::uint64_t waitFrame = 0;

        Routine get_return_object() { return Routine(Co::coroutine_handle<promise_type>::from_promise(*this)); }
        Co::suspend_always initial_suspend() noexcept { return {}; }
        Co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        static void* operator new(std::size_t size) { return RoutineFramePool::Allocate(size); }
        static void operator delete(void* memory, std::size_t size) { RoutineFramePool::Release(memory, size); }
    };
    using Handle = Co::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler, which destroys it when it ends or is stopped.
    Handle Release() { return std::exchange(handle, {}); }

  private:
    explicit Routine(Handle h) : handle(h) {}
    void Reset()
    {
        if (handle)
        {
            handle.destroy();
            handle = {};
        }
    }

    Handle handle;
};

// Identifies one started routine so that its owner can stop it early. Empty when the routine
// could not start or has finished at once.
struct RoutineHandle
{
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

} // namespace Engine
