/*
 * Turns an RGB picture into a complete PNG in memory and hands the bytes to Engine::StoredFile to
 * be written. A picture must pass Fits, then takes one of two ways: EncodeStored only reads it and
 * builds a new buffer with the checksums and chunks made here, while EncodeCompressed filters the
 * rows inside the picture's own bytes and lets stb_image_write deflate them. Where the caller's
 * picture must survive that, RoomyCopy makes the one that is used up. An empty result from either
 * way tells the caller that there is no PNG.
 */
#include "capture/PngWriter.h"

#include "engine/Image.h"
#include "engine/StoredFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace Lumora
{

namespace
{
// Works a byte at a time through a table built on the first call. The inversion on entry undoes
// the one on return, so passing an earlier result as `crc` carries that sum on over more bytes.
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

// `type` must have four characters. The length counts the data alone while the checksum covers
// type and data, so `start` is taken after the length is written.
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
    // zlib requires its two header bytes, read as one big-endian number, to be a multiple of 31:
    // 0x7801 is 30721, or 31 * 991.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    zlib.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    // A stored block has a 16-bit length, hence at most 65535 bytes, behind five bytes of its own:
    // last-block flag, length with the low byte first, and the length's complement. 100000 raw
    // bytes become a block of 65535 with flag 0 and one of 34465 with flag 1.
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
    // The Adler-32 sum is taken over the raw bytes, not over the blocks; the modulo keeps both
    // halves within 16 bits.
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

// The deflated PNG of the picture, made in the picture's own bytes: each row is replaced by its
// filter's byte and its filtered bytes, from the bottom row up, so a row is overwritten only
// once the row below it (the last that reads it) is done. The same choice of filter row by row,
// the same deflate and the same chunks as stb_image_write's own PNG, so the same file, without
// a second full-size copy of the screen beside the picture. The picture is used up.
std::string EncodeCompressed(Engine::Image& image)
{
    const int rowBytes = image.width * 3;
    const std::size_t filteredRow = static_cast<std::size_t>(rowBytes) + 1u;
    const std::size_t filteredSize = filteredRow * static_cast<std::size_t>(image.height);
    // Reserving the exact size first matters when the room is missing: resize alone may grow the
    // vector well beyond it.
    image.rgb.reserve(filteredSize);
    image.rgb.resize(filteredSize);
    unsigned char* pixels = image.rgb.data();
    std::vector<signed char> line(static_cast<std::size_t>(rowBytes));
    for (int row = image.height - 1; row >= 0; --row)
    {
        // The filter whose bytes add up to the least, as stb's writer chooses.
        int best = 0;
        int bestSum = 0x7fffffff;
        for (int filter = 0; filter < 5; ++filter)
        {
            stbiw__encode_png_line(pixels, rowBytes, image.width, image.height, row, 3, filter, line.data());
            int sum = 0;
            for (const signed char value : line)
            {
                sum += std::abs(static_cast<int>(value));
            }
            // On a tie the lower filter number stays.
            if (sum < bestSum)
            {
                bestSum = sum;
                best = filter;
            }
        }
        // Filter 4 was tried last, so `line` still holds its bytes; another winner has to be made
        // again.
        if (best != 4)
        {
            stbiw__encode_png_line(pixels, rowBytes, image.width, image.height, row, 3, best, line.data());
        }
        // Two pixels a row make 6 bytes, 7 once filtered: row 1 goes to bytes 7 to 13, and row 0,
        // still unread at 0 to 5, stays whole.
        unsigned char* to = pixels + filteredRow * static_cast<std::size_t>(row);
        std::memmove(to + 1, line.data(), line.size());
        to[0] = static_cast<unsigned char>(best);
    }
    int zlibSize = 0;
    unsigned char* zlib =
        stbi_zlib_compress(pixels, static_cast<int>(filteredSize), &zlibSize, stbi_write_png_compression_level);
    // The size is kept because the picture is reset next, which gives up its pixels before the
    // PNG's buffer is allocated.
    const int width = image.width;
    const int height = image.height;
    image = Engine::Image();
    std::string png;
    if (zlib == nullptr)
    {
        return png;
    }
    // Signature, then 12 bytes around each chunk's data for length, type and checksum: 57 bytes
    // plus the deflated data.
    png.resize(8u + 12u + 13u + 12u + static_cast<std::size_t>(zlibSize) + 12u);
    auto* o = reinterpret_cast<unsigned char*>(png.data());
    const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::memcpy(o, signature, 8);
    o += 8;
    stbiw__wp32(o, 13);
    stbiw__wptag(o, "IHDR");
    stbiw__wp32(o, width);
    stbiw__wp32(o, height);
    *o++ = 8; // 8 bits a channel
    *o++ = 2; // RGB
    *o++ = 0;
    *o++ = 0;
    *o++ = 0;
    // Sums the 13 bytes just written and the tag before them, so it must directly follow the data.
    stbiw__wpcrc(&o, 13);
    stbiw__wp32(o, zlibSize);
    stbiw__wptag(o, "IDAT");
    std::memcpy(o, zlib, static_cast<std::size_t>(zlibSize));
    o += zlibSize;
    STBIW_FREE(zlib);
    stbiw__wpcrc(&o, zlibSize);
    stbiw__wp32(o, 0);
    stbiw__wptag(o, "IEND");
    stbiw__wpcrc(&o, 0);
    return png;
}

// The sign tests are needed beside the size: -1 by -1 wraps to an expected size of 3, which a
// three-byte picture would match.
bool Fits(const Engine::Image& image)
{
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3u;
    return image.width > 0 && image.height > 0 && image.rgb.size() == expected;
}

// A copy of the picture with the room its packing takes in place.
Engine::Image RoomyCopy(const Engine::Image& image)
{
    // Built field by field, as copying a vector does not promise to keep its spare capacity.
    Engine::Image copy;
    copy.width = image.width;
    copy.height = image.height;
    copy.rgb.reserve(PngWriter::PackingRoom(image.width, image.height));
    copy.rgb.assign(image.rgb.begin(), image.rgb.end());
    return copy;
}
} // namespace

std::size_t PngWriter::PackingRoom(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        return 0;
    }
    return (static_cast<std::size_t>(width) * 3u + 1u) * static_cast<std::size_t>(height);
}

std::vector<std::uint8_t> PngWriter::Encode(const Engine::Image& image, Packing packing)
{
    if (!Fits(image))
    {
        return {};
    }
    // EncodeStored leaves the picture alone, so this way needs no copy.
    if (packing == Packing::Stored)
    {
        return EncodeStored(image);
    }
    const std::string png = Pack(RoomyCopy(image), packing);
    return {png.begin(), png.end()};
}

std::string PngWriter::Pack(Engine::Image image, Packing packing)
{
    if (!Fits(image))
    {
        return {};
    }
    if (packing == Packing::Stored)
    {
        const std::vector<std::uint8_t> png = EncodeStored(image);
        return {png.begin(), png.end()};
    }
    return EncodeCompressed(image);
}

bool PngWriter::Write(const Engine::Image& image, const std::string& path, std::string& error, Packing packing)
{
    // The copy is a temporary, so this call picks the overload below.
    return Write(RoomyCopy(image), path, error, packing);
}

// Moving the picture on keeps its reserved room, which is what spares EncodeCompressed a
// reallocation.
bool PngWriter::Write(Engine::Image&& image, const std::string& path, std::string& error, Packing packing)
{
    const std::string png = Pack(std::move(image), packing);
    if (png.empty() || path.empty())
    {
        error = path.empty() ? "no file name" : "the picture is empty";
        return false;
    }
    return Engine::StoredFile::Replace(path, png, error);
}

} // namespace Lumora
