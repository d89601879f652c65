#pragma once

#include "gameplay/PlatformActionData.h"
#include "gameplay/PlatformSize.h"
#include "gameplay/PlatformType.h"

namespace Lumora
{

// One platform of the level's plan. Its x position and coin count are drawn once, when the plan
// is made; it owns its sliding parameters, which no other platform shares.
class PlatformCreationData
{
  public:
    Lumora::PlatformType PlatformType() const { return platformType; }
    Lumora::PlatformSize PlatformSize() const { return platformSize; }
    float PlatformDistance() const { return platformDistance; }
    float XAxisDevitation() const { return xAxisDevitation; }
    float CoinFrequency() const { return coinFrequency; }
    int CoinNumber() const { return coinNumber; }
    const Lumora::PlatformActionData& PlatformActionData() const { return platformActionData; }

    void SetPlatformType(Lumora::PlatformType type) { platformType = type; }
    void SetPlatformSize(Lumora::PlatformSize size) { platformSize = size; }
    void SetPlatformDistance(float value) { platformDistance = value; }
    void SetXAxisDevitation(float value) { xAxisDevitation = value; }
    void SetCoinFrequency(float value) { coinFrequency = value; }
    void SetCoinNumber(int value) { coinNumber = value; }
    void SetPlatformActionData(const Lumora::PlatformActionData& data) { platformActionData = data; }

  private:
    Lumora::PlatformType platformType = Lumora::PlatformType::SQUARE;
    Lumora::PlatformSize platformSize = Lumora::PlatformSize::SMALL;
    float platformDistance = 0.0f;
    float xAxisDevitation = 0.0f;
    float coinFrequency = 0.0f;
    int coinNumber = 0;
    Lumora::PlatformActionData platformActionData;
};

} // namespace Lumora
