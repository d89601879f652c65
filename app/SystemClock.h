#pragma once

#include "engine/LocalClock.h"

// The machine's local date and time.
class SystemClock : public Engine::LocalClock
{
  public:
    Engine::LocalDateTime Now() const override;
};
