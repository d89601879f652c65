/*
 * Forwards each static call to the clock of the world that is current at that moment, so no time
 * is stored here and a world must be running. The same call can read another clock once a
 * different world becomes current.
 */
#include "engine/Time.h"

#include "engine/World.h"

namespace Engine
{

float Time::DeltaTime() { return World::Current().GetTime().DeltaTime(); }
float Time::UnscaledDeltaTime() { return World::Current().GetTime().UnscaledDeltaTime(); }
float Time::TimeScale() { return World::Current().GetTime().TimeScale(); }
void Time::SetTimeScale(float scale) { World::Current().GetTime().SetTimeScale(scale); }
double Time::GameTime() { return World::Current().GetTime().GameTime(); }
double Time::RealtimeSinceStartup() { return World::Current().GetTime().RealTime(); }
std::uint64_t Time::FrameCount() { return World::Current().GetTime().FrameCount(); }
int Time::TargetFrameRate() { return World::Current().GetTime().TargetFrameRate(); }
void Time::SetTargetFrameRate(int fps) { World::Current().GetTime().SetTargetFrameRate(fps); }

} // namespace Engine
