#pragma once

#include "engine/Image.h"

#include <string>

namespace Engine
{

// Reads back the screen and writes pictures as PNG. Capture is meant for the end of a frame
// (a routine waiting for the end of the frame), when the frame is fully drawn.
class ScreenCapture
{
  public:
    virtual ~ScreenCapture() = default;

    // Copies the whole screen into `image`, sized to the screen in pixels. False when there is
    // nothing to read back.
    virtual bool Capture(Image& image) = 0;
    // Encodes `image` as PNG and writes it to `path`, replacing an earlier file. False when the
    // file could not be written.
    virtual bool WritePng(const Image& image, const std::string& path) = 0;

    // The screenshot in one go; the screen-sized image lives only for this call. A platform
    // may finish it a little later; the frame it was asked in is the picture either way.
    virtual bool CaptureToPng(const std::string& path)
    {
        Image image;
        return Capture(image) && WritePng(image, path);
    }
};

} // namespace Engine
