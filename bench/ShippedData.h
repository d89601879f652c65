#pragma once

#include "scenes/DesignerData.h"
#include "scenes/DesignerDataLoader.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

// The designer data the game ships with, loaded once for a benchmark program; a benchmark of
// a game that cannot load its data measures nothing, so that ends the program.
inline std::shared_ptr<const Lumora::DesignerData> ShippedData()
{
    static std::shared_ptr<const Lumora::DesignerData> data = []
    {
        Lumora::DesignerDataLoader loader(LUMORA_DATA_DIR);
        if (!loader.Load())
        {
            std::fprintf(stderr, "benchmark: the shipped designer data does not load\n");
            std::exit(1);
        }
        return std::make_shared<const Lumora::DesignerData>(loader.Data());
    }();
    return data;
}
