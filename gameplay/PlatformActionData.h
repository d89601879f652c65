/*
 * Plain record of one platform's sliding settings, in which the setters store values unchecked, so
 * whoever fills it must supply sensible ones.
 */
#pragma once

#include "gameplay/LerpType.h"

namespace Lumora
{

// How one platform of the plan slides, copied from its group when the plan is drawn.
class PlatformActionData
{
  public:
    float MovingPlatformFrequency() const { return movingPlatformFrequency; }
    float MovingLeftDistance() const { return movingLeftDistance; }
    float MovingRightDistance() const { return movingRightDistance; }
    float MovingSpeed() const { return movingSpeed; }
    // The method shares its type's name, so the type needs its Lumora:: prefix inside this class.
    Lumora::LerpType LerpType() const { return lerpType; }

    void SetMovingPlatformFrequency(float frequency) { movingPlatformFrequency = frequency; }
    void SetMovingLeftDistance(float leftDistance) { movingLeftDistance = leftDistance; }
    void SetMovingRightDistance(float rightDistance) { movingRightDistance = rightDistance; }
    void SetMovingSpeed(float speed) { movingSpeed = speed; }
    void SetLerpType(Lumora::LerpType value) { lerpType = value; }

  private:
    // Until the setters run, the distances and the speed are zero and the curve is Liner.
    float movingPlatformFrequency = 0.0f;
    float movingLeftDistance = 0.0f;
    float movingRightDistance = 0.0f;
    float movingSpeed = 0.0f;
    Lumora::LerpType lerpType = Lumora::LerpType::Liner;
};

} // namespace Lumora
