/*
 * Draws pseudo-random numbers from four 32-bit words of state. Seed spreads one number over them,
 * Next steps them, and the ranges and Value scale its output. The static Random calls forward to
 * the current world's generator, so an added draw shifts the later results in that world.
 */
#include "engine/Random.h"

#include "engine/World.h"

namespace Engine
{

namespace
{
std::uint64_t SplitMix(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
} // namespace

void RandomState::Seed(std::uint64_t seed)
{
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix(x);
    const std::uint64_t b = SplitMix(x);
    s[0] = static_cast<std::uint32_t>(a);
    s[1] = static_cast<std::uint32_t>(a >> 32);
    s[2] = static_cast<std::uint32_t>(b);
    s[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would step to itself forever and yield only zeros.
    if ((s[0] | s[1] | s[2] | s[3]) == 0)
    {
        s[0] = 1;
    }
}

std::uint32_t RandomState::Next()
{
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int RandomState::Range(int minInclusive, int maxExclusive)
{
    // Returns without a draw, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive)
    {
        return minInclusive;
    }
    // Widened because the difference of two ints can overflow an int. The product's top 32 bits
    // are below span: when Next() gives 0x80000000, Range(10, 16) picks 3 and returns 13.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t pick = (static_cast<std::uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(pick));
}

float RandomState::Value()
{
    // 24 bits over 2^24 - 1 steps, so both 0 and 1 can come out exactly.
    return static_cast<float>(Next() >> 8) / 16777215.0f;
}

float RandomState::Range(float minInclusive, float maxInclusive)
{
    const float v = Value();
    // Interpolating at 1 may round away from the bound, so it is returned as is.
    if (v >= 1.0f)
    {
        return maxInclusive;
    }
    return minInclusive + (maxInclusive - minInclusive) * v;
}

void Random::InitState(std::uint64_t seed) { World::Current().GetRandom().Seed(seed); }
int Random::Range(int minInclusive, int maxExclusive)
{
    return World::Current().GetRandom().Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive)
{
    return World::Current().GetRandom().Range(minInclusive, maxInclusive);
}
float Random::Value() { return World::Current().GetRandom().Value(); }

} // namespace Engine
