#pragma once

#include "engine/LocalClock.h"

namespace Lumora
{

// The clock of a recorded or replayed run: the time the run started, moved on by the run's own
// steps, so the daily reward sees the same times when the run is played again.
class RunClock : public Engine::LocalClock
{
  public:
    void Start(const Engine::LocalDateTime& time);
    void Advance(double seconds) { elapsed += seconds; }
    Engine::LocalDateTime Now() const override;

  private:
    Engine::LocalDateTime start;
    double elapsed = 0.0;
};

} // namespace Lumora
