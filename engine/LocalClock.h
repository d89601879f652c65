#pragma once

#include "engine/LocalDateTime.h"

namespace Engine
{

// The phone's clock, read in its local time zone. The daily reward counts its 24-hour waits
// with it, so a player who sets the clock moves the waits along.
class LocalClock
{
  public:
    virtual ~LocalClock() = default;

    virtual LocalDateTime Now() const = 0;
};

} // namespace Engine
