#pragma once

namespace Engine
{

// Progress of a scene load running in the background.
class AsyncOperation
{
  public:
    float Progress() const { return progress; }
    bool IsDone() const { return done; }

  private:
    friend class World;
    float progress = 0.0f;
    bool done = false;
    int framesWaited = 0;
};

} // namespace Engine
