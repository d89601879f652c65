#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector3.h"

#include <vector>

namespace Engine
{

class World;

// Where particles start and which way they fly, in the system's local space (+Y is up).
enum class ParticleShape
{
    Sphere,      // every direction, from inside a ball of shapeRadius
    Cone,        // within coneAngle of +Y, from a disc of shapeRadius
    Ring,        // outward in the XZ plane, from a circle of shapeRadius
    UpwardBurst, // every direction of the upper half, from a disc of shapeRadius
};

// What a designer sets on an effect. Each cycle of `duration` seconds emits `burstCount`
// particles at once and `emissionRate` more per second spread over the cycle; a looping
// system repeats cycles until stopped.
struct ParticleSystemSettings
{
    int burstCount = 20;
    float emissionRate = 0.0f;
    float duration = 1.0f;
    bool looping = false;
    float lifetime = 1.0f;
    float startSpeedMin = 2.0f;
    float startSpeedMax = 4.0f;
    float startSizeMin = 0.1f;
    float startSizeMax = 0.2f;
    // Each particle takes one of these at random; none means white.
    std::vector<Color> startColors{Color::White()};
    // Size at the end of a particle's life, as a factor of its start size.
    float endSizeFactor = 1.0f;
    // Alpha falls to 0 over a particle's life.
    bool fadeOut = true;
    // Acceleration in the system's local axes (world units per second squared).
    Vector3 gravity{0.0f, 0.0f, 0.0f};
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.0f;
    float coneAngle = 25.0f;
};

// One live particle, relative to the system's transform (local position, before the
// object's scale, rotation and position are applied).
struct Particle
{
    Vector3 position;
    Color color;
    float size = 0.0f;
    float age = 0.0f;
    float lifetime = 0.0f;
};

// A particle effect. Nothing moves frame by frame: Play records the game time and a seed, and
// Simulate works out the particles of any moment from those alone, so a seeded run looks the
// same every time and headless runs pay nothing for effects. Deactivating the object stops it.
class ParticleSystem : public Component
{
  public:
    ParticleSystem();
    explicit ParticleSystem(const ParticleSystemSettings& initial);
    ~ParticleSystem() override;

    ParticleSystemSettings& Settings() { return settings; }
    const ParticleSystemSettings& Settings() const { return settings; }
    void SetSettings(const ParticleSystemSettings& value) { settings = value; }

    // Starts over from now with a fresh seed, even when already playing.
    void Play();
    // Ends the effect at once; its particles vanish.
    void Stop();
    // True from Play until the last particle of a non-looping system has died (duration plus
    // lifetime of game time), or until Stop.
    bool IsPlaying() const;
    double PlayTime() const { return playTime; }
    unsigned Seed() const { return seed; }

    // The particles alive at game time `now`, replacing what `out` held. Pure: the same
    // settings, play time, seed and `now` give the same particles.
    void Simulate(double now, std::vector<Particle>& out) const;

  protected:
    void OnDisable() override { Stop(); }

  private:
    void EmitCycle(int cycle, double elapsed, std::vector<Particle>& out) const;

    World* world;
    ParticleSystemSettings settings;
    bool playing = false;
    double playTime = 0.0;
    unsigned seed = 0;
};

} // namespace Engine
