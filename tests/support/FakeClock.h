#pragma once

#include "engine/LocalClock.h"

#include <cstdint>

// A phone clock that stands still until the test sets or advances it.
class FakeClock : public Engine::LocalClock
{
  public:
    FakeClock() = default;
    explicit FakeClock(const Engine::LocalDateTime& start) : now(start) {}

    Engine::LocalDateTime Now() const override
    {
        ++reads;
        return now;
    }

    void Set(const Engine::LocalDateTime& time) { now = time; }
    void AdvanceSeconds(std::int64_t seconds) { now = Engine::LocalDateTime::AddSeconds(now, seconds); }
    // How often the game has read the clock.
    int ReadCount() const { return reads; }

  private:
    Engine::LocalDateTime now{2024, 3, 7, 9, 5, 2};
    mutable int reads = 0;
};
