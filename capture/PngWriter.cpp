#include "capture/PngWriter.h"

#include "engine/Image.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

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

bool PngWriter::Write(const Engine::Image& image, const std::string& path)
{
    const std::vector<std::uint8_t> png = Encode(image);
    if (png.empty() || path.empty())
    {
        return false;
    }
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (!written || !closed)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
