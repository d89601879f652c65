/*
 * Computes the particles of an effect from a formula instead of moving them frame by frame. Play
 * stores a start time and a seed; Simulate turns the time since then into one or more emission
 * cycles, and EmitCycle rebuilds each live particle from the seed, cycle and index. No particle is
 * kept between calls, so changing the settings during a play also changes particles already in
 * flight. The constructor registers the system with the current world and the destructor removes
 * it from that same world, which must therefore outlive it.
 */
#include "engine/ParticleSystem.h"

#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine
{

namespace
{
// A tiny generator per particle, seeded from the play's seed, the cycle and the particle's
// number, so any particle can be worked out on its own.
class ParticleRandom
{
  public:
    ParticleRandom(unsigned seed, int cycle, int index)
        : state((static_cast<std::uint64_t>(seed) << 32) ^ (static_cast<std::uint64_t>(cycle) * 0x9E3779B97F4A7C15ull) ^
                (static_cast<std::uint64_t>(index) * 0xD1B54A32D192ED03ull))
    {
    }

    // A float in [0, 1).
    float Value()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
        return static_cast<float>(z >> 40) / static_cast<float>(1u << 24);
    }

    float Range(float low, float high) { return low + (high - low) * Value(); }

  private:
    std::uint64_t state;
};

// cosPolar is the cosine of the angle from +Y: 1 gives straight up, 0 a horizontal direction.
Vector3 DirectionAround(float cosPolar, float azimuth)
{
    const float sinPolar = std::sqrt(std::max(0.0f, 1.0f - cosPolar * cosPolar));
    return {sinPolar * std::cos(azimuth), cosPolar, sinPolar * std::sin(azimuth)};
}

Vector3 PointInDisc(ParticleRandom& random, float radius)
{
    // The square root spreads points evenly over the area: a draw of 0.25 gives half the radius,
    // whose circle holds a quarter of the disc.
    const float r = radius * std::sqrt(random.Value());
    const float a = 2.0f * Mathf::PI * random.Value();
    return {r * std::cos(a), 0.0f, r * std::sin(a)};
}
} // namespace

ParticleSystem::ParticleSystem() : world(&World::Current()) { world->ParticleSystems().Add(this); }

ParticleSystem::ParticleSystem(const ParticleSystemSettings& initial) : ParticleSystem() { settings = initial; }

ParticleSystem::~ParticleSystem() { world->ParticleSystems().Remove(this); }

void ParticleSystem::Play()
{
    playing = true;
    playTime = world->GetTime().GameTime();
    // Effects draw their look from a stream of their own: playing one more or one fewer effect
    // must never change the game's own random draws (platform positions, slides, coins).
    thread_local std::uint32_t playCounter = 0;
    // The counter is shared by every system on the thread. Each mixing step is reversible, so
    // seeds differ until the counter wraps.
    std::uint32_t x = ++playCounter * 0x9E3779B9u;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    seed = x;
}

void ParticleSystem::Stop() { playing = false; }

bool ParticleSystem::IsPlaying() const
{
    if (!playing)
    {
        return false;
    }
    if (settings.looping)
    {
        return true;
    }
    const double elapsed = world->GetTime().GameTime() - playTime;
    // With duration 1 and lifetime 1 this holds for 2 seconds, even if a burst alone has died
    // after 1.
    return elapsed < static_cast<double>(settings.duration) + static_cast<double>(settings.lifetime);
}

void ParticleSystem::Simulate(double now, std::vector<Particle>& out) const
{
    out.clear();
    const double elapsed = now - playTime;
    if (!playing || elapsed < 0.0 || settings.lifetime <= 0.0f)
    {
        return;
    }
    if (!settings.looping)
    {
        EmitCycle(0, elapsed, out);
        return;
    }
    // Only the cycles that began within one lifetime of now can still have live particles.
    const double cycleLength = std::max(1e-3, static_cast<double>(settings.duration));
    const int last = static_cast<int>(std::floor(elapsed / cycleLength));
    // Reaches back a duration plus a lifetime, because a particle may leave at a cycle's end. With
    // duration 1, lifetime 2.5 and elapsed 5.2, cycles 1 to 5 are tried; EmitCycle drops the dead.
    const int first =
        std::max(0, static_cast<int>(std::floor((elapsed - static_cast<double>(settings.duration + settings.lifetime)) /
                                                cycleLength)));
    for (int cycle = first; cycle <= last; ++cycle)
    {
        EmitCycle(cycle, elapsed - cycle * cycleLength, out);
    }
}

void ParticleSystem::EmitCycle(int cycle, double elapsed, std::vector<Particle>& out) const
{
    const int burst = std::max(0, settings.burstCount);
    const float rate = std::max(0.0f, settings.emissionRate);
    // A fraction is dropped: rate 2.5 over 1 second streams 2 particles, at 0.2 and 0.6. A zero
    // rate streams none, so the division by rate below is never reached.
    const int streamed = static_cast<int>(std::floor(rate * std::max(0.0f, settings.duration)));
    const int count = burst + streamed;
    const size_t colorCount = settings.startColors.size();
    const float coneCos = std::cos(Mathf::Clamp(settings.coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);

    for (int i = 0; i < count; ++i)
    {
        // Streamed particles leave at the middle of their slot of the cycle.
        const double emitAt = i < burst ? 0.0 : (static_cast<double>(i - burst) + 0.5) / static_cast<double>(rate);
        const float age = static_cast<float>(elapsed - emitAt);
        if (age < 0.0f || age >= settings.lifetime)
        {
            continue;
        }

        // Seeding by index means skipped particles don't shift the others' draws. Reordering the
        // draws below changes every effect's look.
        ParticleRandom random(seed, cycle, i);
        Vector3 start;
        Vector3 direction;
        const float azimuth = 2.0f * Mathf::PI * random.Value();
        switch (settings.shape)
        {
        case ParticleShape::Sphere:
            direction = DirectionAround(2.0f * random.Value() - 1.0f, azimuth);
            // The cube root fills the ball evenly by volume.
            start = direction * (settings.shapeRadius * std::cbrt(random.Value()));
            break;
        case ParticleShape::Cone:
            // A uniform cosine between coneCos and 1 covers the cone's cap evenly; a uniform angle
            // would crowd the axis.
            direction = DirectionAround(1.0f - random.Value() * (1.0f - coneCos), azimuth);
            start = PointInDisc(random, settings.shapeRadius);
            break;
        case ParticleShape::Ring:
            direction = {std::cos(azimuth), 0.0f, std::sin(azimuth)};
            start = direction * settings.shapeRadius;
            break;
        case ParticleShape::UpwardBurst:
            direction = DirectionAround(random.Value(), azimuth);
            start = PointInDisc(random, settings.shapeRadius);
            break;
        }

        const float speed = random.Range(settings.startSpeedMin, settings.startSpeedMax);
        const float size = random.Range(settings.startSizeMin, settings.startSizeMax);
        Color color = Color::White();
        if (colorCount > 0)
        {
            // Drawn last, so editing the colour list leaves position, speed and size unchanged.
            const size_t pick =
                std::min(colorCount - 1, static_cast<size_t>(random.Value() * static_cast<float>(colorCount)));
            color = settings.startColors[pick];
        }

        const float life = age / settings.lifetime;
        Particle particle;
        // Closed-form motion: speed 2 straight up with gravity -10 is, at age 0.5, at 1 - 1.25 =
        // -0.25 from its start.
        particle.position = start + direction * (speed * age) + settings.gravity * (0.5f * age * age);
        particle.size = size * Mathf::LerpUnclamped(1.0f, settings.endSizeFactor, life);
        particle.color = settings.fadeOut ? color.WithAlpha(color.a * (1.0f - life)) : color;
        particle.age = age;
        particle.lifetime = settings.lifetime;
        out.push_back(particle);
    }
}

} // namespace Engine
