#pragma once

#include "capture/GlScreenCapture.h"

namespace Lumora
{

// The page's screenshots: the browser copies the canvas and encodes the PNG itself, away from
// the game's frame, and the file lands in the save folder a few frames later. Where the browser
// cannot (no createImageBitmap), the screen is read back through a pixel buffer as anywhere.
class WebScreenCapture : public GlScreenCapture
{
  public:
    // The canvas's height in pixels, to turn the game viewport's bottom-up rows into the
    // canvas's top-down ones.
    void SetDrawableHeight(int value) { drawableHeight = value; }

    bool CaptureToPng(const std::string& path) override;

  private:
    int drawableHeight = 0;
};

} // namespace Lumora
