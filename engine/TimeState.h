#pragma once

#include <cstdint>

namespace Engine
{

// The clocks of one world. Game time is scaled and advances by the frame's delta; real time
// advances by the measured (or fixed, when headless) step whatever the scale.
class TimeState
{
  public:
    float DeltaTime() const { return deltaTime; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    float TimeScale() const { return timeScale; }
    void SetTimeScale(float scale) { timeScale = scale < 0.0f ? 0.0f : scale; }
    double GameTime() const { return gameTime; }
    double RealTime() const { return realTime; }
    std::uint64_t FrameCount() const { return frameCount; }
    int TargetFrameRate() const { return targetFrameRate; }
    void SetTargetFrameRate(int fps) { targetFrameRate = fps; }

    // Begins a new frame that lasted `realStep` seconds.
    void Advance(float realStep)
    {
        ++frameCount;
        unscaledDeltaTime = realStep;
        deltaTime = realStep * timeScale;
        gameTime += static_cast<double>(deltaTime);
        realTime += static_cast<double>(realStep);
    }

  private:
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double gameTime = 0.0;
    double realTime = 0.0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;
};

} // namespace Engine
