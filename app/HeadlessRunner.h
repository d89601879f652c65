#pragma once

namespace Lumora
{

class GameSession;

// Runs a session without a window or audio device: a fixed 1/60 s step, as fast as it goes,
// until --frames or --levels says stop (or forever, which only makes sense with a trace).
//
// LUMORA_PACE=N in the environment holds the run to at most N frames a second of the wall
// clock: a test that kills the game at some moment of play needs play to take some time (60
// plays at a window's pace, 600 ten times as fast).
class HeadlessRunner
{
  public:
    static int Run(GameSession& session);
    // The frames a second LUMORA_PACE asks for; 0 for none. A value that is not a number from
    // 1 to 1000000 is reported once and ignored.
    static double PaceFromEnvironment();
};

} // namespace Lumora
