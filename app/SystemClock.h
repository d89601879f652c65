#pragma once

#include "engine/LocalClock.h"

namespace Lumora
{

// The machine's local date and time.
class SystemClock : public Engine::LocalClock
{
  public:
    Engine::LocalDateTime Now() const override;
};

} // namespace Lumora
