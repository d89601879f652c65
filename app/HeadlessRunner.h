#pragma once

namespace Lumora
{

class GameSession;

// Runs a session without a window or audio device: a fixed 1/60 s step, as fast as it goes,
// until --frames or --levels says stop (or forever, which only makes sense with a trace).
class HeadlessRunner
{
  public:
    static int Run(GameSession& session);
};

} // namespace Lumora
