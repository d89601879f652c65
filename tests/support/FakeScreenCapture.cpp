/*
 * Fills captures with one colour at the set screen size and writes the same constant PNG whatever
 * the image holds. The log of writes therefore takes its width and height from the image, not from
 * the file.
 */
#include "tests/support/FakeScreenCapture.h"

#include <fstream>

namespace
{
// One black RGB pixel.
const unsigned char TinyPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
                                 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                                 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
                                 0x9c, 0x63, 0x60, 0x60, 0x60, 0x00, 0x00, 0x00, 0x04, 0x00, 0x01, 0xf6, 0x17, 0x38,
                                 0x55, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
} // namespace

bool FakeScreenCapture::Capture(Engine::Image& image)
{
    // A refused capture leaves the image untouched and is not counted.
    if (!canCapture)
    {
        return false;
    }
    ++captures;
    image = Engine::Image(screenWidth, screenHeight);
    // Each pixel takes three bytes, so the index moves by whole pixels.
    for (std::size_t i = 0; i < image.rgb.size(); i += 3)
    {
        image.rgb[i] = 40;
        image.rgb[i + 1] = 80;
        image.rgb[i + 2] = 160;
    }
    return true;
}

bool FakeScreenCapture::WritePng(const Engine::Image& image, const std::string& path)
{
    if (writesFail)
    {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(TinyPng), sizeof TinyPng);
    // Closing flushes the buffered bytes, so a failed write may show only now; the stream is
    // tested after this and logged only on success.
    file.close();
    if (!file)
    {
        return false;
    }
    writes.push_back({path, image.width, image.height});
    return true;
}

void FakeScreenCapture::SetScreenSize(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}
