/*
 * Encodes an RGB image as PNG in memory and stores it as a file. Write builds on Encode, which
 * reports failure as an empty result.
 */
#include "desktop/PngWriter.h"

#include "engine/Image.h"
#include "engine/StoredFile.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace
{
void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<std::uint8_t> PngWriter::Encode(const Engine::Image& image)
{
    std::vector<std::uint8_t> png;
    // Three bytes a pixel, so 4 by 2 needs 24. A mismatch is refused because the encoder reads by
    // the dimensions, not the buffer's size.
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3u;
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != expected)
    {
        return png;
    }
    if (stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 3, image.rgb.data(), image.width * 3) == 0)
    {
        png.clear();
    }
    return png;
}

bool PngWriter::Write(const Engine::Image& image, const std::string& path, std::string& error)
{
    const std::vector<std::uint8_t> png = Encode(image);
    // A refused image and a failed encoding give the same message; a missing path is reported
    // first.
    if (png.empty() || path.empty())
    {
        error = path.empty() ? "no file name" : "the picture is empty";
        return false;
    }
    // Building the string from a range keeps the zero bytes of the PNG.
    return Engine::StoredFile::Replace(path, std::string(png.begin(), png.end()), error);
}
