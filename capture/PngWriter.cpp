#include "capture/PngWriter.h"

#include "engine/Image.h"
#include "engine/StoredFile.h"

#include <algorithm>
#include <array>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Lumora
{

namespace
{
std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t size, std::uint32_t crc = 0)
{
    static const auto table = []
    {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
            {
                c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            }
            made[n] = c;
        }
        return made;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
    {
        crc = table[(crc ^ bytes[i]) & 0xffu] ^ (crc >> 8);
    }
    return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start));
}

// A PNG whose image data is zlib's stored blocks: no search for repeats, only copies and sums.
std::vector<std::uint8_t> EncodeStored(const Engine::Image& image)
{
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3u;
    // Each row starts with its filter, 0: none.
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
    for (int row = 0; row < image.height; ++row)
    {
        raw.push_back(0);
        const std::uint8_t* from = image.rgb.data() + rowBytes * static_cast<std::size_t>(row);
        raw.insert(raw.end(), from, from + rowBytes);
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    zlib.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535)
    {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + length >= raw.size() ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length & 0xffu));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        zlib.push_back(static_cast<std::uint8_t>(~length & 0xffu));
        zlib.push_back(static_cast<std::uint8_t>((~length >> 8) & 0xffu));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (raw.empty())
        {
            break;
        }
    }
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw)
    {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no interlace
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

void AppendBytes(void* context, void* data, int size)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}
} // namespace

std::vector<std::uint8_t> PngWriter::Encode(const Engine::Image& image, Packing packing)
{
    std::vector<std::uint8_t> png;
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3u;
    if (image.width <= 0 || image.height <= 0 || image.rgb.size() != expected)
    {
        return png;
    }
    if (packing == Packing::Stored)
    {
        return EncodeStored(image);
    }
    if (stbi_write_png_to_func(AppendBytes, &png, image.width, image.height, 3, image.rgb.data(), image.width * 3) == 0)
    {
        png.clear();
    }
    return png;
}

bool PngWriter::Write(const Engine::Image& image, const std::string& path, std::string& error, Packing packing)
{
    const std::vector<std::uint8_t> png = Encode(image, packing);
    if (png.empty() || path.empty())
    {
        error = path.empty() ? "no file name" : "the picture is empty";
        return false;
    }
    return Engine::StoredFile::Replace(path, std::string(png.begin(), png.end()), error);
}

} // namespace Lumora
