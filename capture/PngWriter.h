#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{
struct Image;
}

namespace Lumora
{

// PNG files from 8-bit RGB pictures (rows from the top). Plain C++ and stb_image_write, no
// window system, so every platform build can use it.
class PngWriter
{
  public:
    enum class Packing
    {
        // Deflated: a small file, and most of a hundred milliseconds for a screen in a browser.
        Compressed,
        // Stored as it is (still a plain PNG, three times the size): a few milliseconds, for a
        // platform that must not stall a frame.
        Stored,
    };

    // The PNG bytes of the picture; empty for an empty picture.
    static std::vector<std::uint8_t> Encode(const Engine::Image& image, Packing packing = Packing::Compressed);
    // The same bytes, made in the picture's own memory, which is used up: its rows are filtered
    // where they lie. A picture whose pixels have PackingRoom(width, height) bytes reserved is
    // packed with no second copy of the screen beside it.
    static std::string Pack(Engine::Image image, Packing packing = Packing::Compressed);
    static std::size_t PackingRoom(int width, int height);
    // Writes the picture to `path`, replacing an earlier file only once the new one is
    // complete: a full disk leaves the old screenshot, never half of a new one. A path that
    // holds something other than a file (a device, a pipe) is refused. False with the reason.
    static bool Write(const Engine::Image& image, const std::string& path, std::string& error,
                      Packing packing = Packing::Compressed);
    static bool Write(Engine::Image&& image, const std::string& path, std::string& error,
                      Packing packing = Packing::Compressed);
};

} // namespace Lumora
