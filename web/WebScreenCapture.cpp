/*
 * Writes through PngWriter with Stored packing and returns its result.
 */
#include "web/WebScreenCapture.h"

#include "capture/PngWriter.h"

bool WebScreenCapture::WritePng(const Engine::Image& image, const std::string& path)
{
    return PngWriter::Write(image, path, PngWriter::Packing::Stored);
}
