#pragma once

#include "capture/GlScreenCapture.h"

// The browser's screenshots: read back as everywhere, written as a stored (uncompressed) PNG.
// Deflating a screen took most of a hundred milliseconds of the frame that ends a level, and
// the browser's own encoders either block the frame as long or answer too late for a share.
class WebScreenCapture : public GlScreenCapture
{
  public:
    bool WritePng(const Engine::Image& image, const std::string& path) override;
};
