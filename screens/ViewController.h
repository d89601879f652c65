#pragma once

#include "engine/Behaviour.h"
#include "engine/Canvas.h"

namespace Lumora
{

// A screen under the screen manager: shown by activating its object and calling OnShow.
class ViewController : public Engine::Behaviour
{
  public:
    virtual void OnShow() {}

    // Where a screen's bottom row of buttons stands once shown: the row is pinned by its lower
    // edge, which stays this far up from the bottom of the canvas, clear of the banner's band with
    // a margin, so a tap meant for a button never lands on the ad.
    static constexpr float BannerMargin = 40.0f;
    static constexpr float BottomRowShownY = Engine::Canvas::BannerBandHeight + BannerMargin;
};

} // namespace Lumora
