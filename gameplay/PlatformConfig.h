/*
 * Carries the settings for a run of platforms as a plain value: shape and size, how many, how far
 * apart, their sideways range, and the chances and limits for sliding and coins. A caller fills
 * the nested Fields, the constructor copies them into private members, and after that the getters
 * give read access only. The numbers pass through as entered, so keeping each minimum at or below
 * its maximum is up to whoever fills them in.
 */
#pragma once

#include "gameplay/LerpType.h"
#include "gameplay/PlatformSize.h"
#include "gameplay/PlatformType.h"

#include <cstdint>

namespace Lumora
{

// One group of consecutive platforms of the same shape and size. Drawn counts exclude their upper
// bound; the x position includes both of its bounds.
class PlatformConfig
{
  public:
    // Lets a caller set these many values by name rather than by position; whatever is left alone
    // keeps the default given here.
    struct Fields
    {
        Lumora::PlatformType platformType = Lumora::PlatformType::SQUARE;
        Lumora::PlatformSize platformSize = Lumora::PlatformSize::SMALL;
        std::int32_t minPlatform = 1;
        std::int32_t maxPlatform = 1;
        std::int32_t platformDistance = 3;
        float minXAxisDevitation = -2.0f;
        float maxXAxisDevitation = 2.0f;
        float movingPlatformFrequency = 0.1f;
        float movingLeftDistance = 0.5f;
        float movingRightDistance = 0.5f;
        float movingSpeed = 1.0f;
        Lumora::LerpType lerpType = Lumora::LerpType::Liner;
        float coinFrequency = 0.1f;
        std::int32_t minCoinNumber = 0;
        // With the upper bound left out, 0 and 3 allow 0, 1 or 2 coins.
        std::int32_t maxCoinNumber = 3;
    };

    PlatformConfig() : PlatformConfig(Fields{}) {}
    // Members are initialised in the order they are declared below, so a new setting needs its
    // place in Fields, in this list and among the members.
    explicit PlatformConfig(const Fields& fields)
        : platformType(fields.platformType), platformSize(fields.platformSize), minPlatform(fields.minPlatform),
          maxPlatform(fields.maxPlatform), platformDistance(fields.platformDistance),
          minXAxisDevitation(fields.minXAxisDevitation), maxXAxisDevitation(fields.maxXAxisDevitation),
          movingPlatformFrequency(fields.movingPlatformFrequency), movingLeftDistance(fields.movingLeftDistance),
          movingRightDistance(fields.movingRightDistance), movingSpeed(fields.movingSpeed), lerpType(fields.lerpType),
          coinFrequency(fields.coinFrequency), minCoinNumber(fields.minCoinNumber), maxCoinNumber(fields.maxCoinNumber)
    {
    }

    // The type is written with its namespace because inside the class the bare name finds this
    // getter.
    Lumora::PlatformType PlatformType() const { return platformType; }
    Lumora::PlatformSize PlatformSize() const { return platformSize; }
    int MinPlatform() const { return minPlatform; }
    int MaxPlatform() const { return maxPlatform; }
    // Designers enter whole units, so heights always stay whole numbers.
    float PlatformDistance() const { return static_cast<float>(platformDistance); }
    float MinXAxisDevitation() const { return minXAxisDevitation; }
    float MaxXAxisDevitation() const { return maxXAxisDevitation; }
    float MovingPlatformFrequency() const { return movingPlatformFrequency; }
    float MovingLeftDistance() const { return movingLeftDistance; }
    float MovingRightDistance() const { return movingRightDistance; }
    float MovingSpeed() const { return movingSpeed; }
    Lumora::LerpType LerpType() const { return lerpType; }
    float CoinFrequency() const { return coinFrequency; }
    int MinCoinNumber() const { return minCoinNumber; }
    int MaxCoinNumber() const { return maxCoinNumber; }

  private:
    Lumora::PlatformType platformType;
    Lumora::PlatformSize platformSize;
    std::int32_t minPlatform;
    std::int32_t maxPlatform;
    std::int32_t platformDistance;
    float minXAxisDevitation;
    float maxXAxisDevitation;
    float movingPlatformFrequency;
    float movingLeftDistance;
    float movingRightDistance;
    float movingSpeed;
    Lumora::LerpType lerpType;
    float coinFrequency;
    std::int32_t minCoinNumber;
    std::int32_t maxCoinNumber;
};

} // namespace Lumora
