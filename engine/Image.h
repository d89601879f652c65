#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine
{

// A picture in memory: 8-bit red, green and blue per pixel, no alpha, rows from the top.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Image() = default;
    Image(int w, int h)
        : width(w), height(h), rgb(w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3u : 0u)
    {
    }
};

} // namespace Engine
