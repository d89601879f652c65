#pragma once

#include <cstdlib>
#include <filesystem>

// The designer data folder of this checkout, which the game ships.
inline std::filesystem::path ShippedDataDir()
{
    if (const char* source = std::getenv("LUMORA_SOURCE_DIR"))
    {
        return std::filesystem::path(source) / "data";
    }
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
}
