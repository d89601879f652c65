#pragma once

#include <cstdint>

namespace Engine
{

// The current world's clocks, read the way behaviours expect: Time::DeltaTime() and so on.
class Time
{
  public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double GameTime();
    static double RealtimeSinceStartup();
    static std::uint64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

} // namespace Engine
