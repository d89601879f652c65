#pragma once

#include <cstdint>

namespace Engine
{

// The world's random draws. A whole number between two bounds excludes the upper bound (equal
// or reversed bounds give the lower one); a float between two bounds may take either bound;
// Value() is a float in [0, 1]. Seeded, so the same seed gives the same run.
class Random
{
  public:
    static void InitState(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
};

// The generator behind Random (xoshiro128**), one per world.
class RandomState
{
  public:
    explicit RandomState(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t Next();
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float Value();

  private:
    std::uint32_t s[4] = {};
};

} // namespace Engine
