/*
 * Finds a platform template by a scan in table order; the returned pointer is valid only while
 * `platforms` stays unchanged.
 */
#include "scenes/DesignerData.h"

namespace Lumora
{

const DesignerData::PlatformTemplate* DesignerData::FindPlatformTemplate(PlatformType type, PlatformSize size) const
{
    for (const PlatformTemplate& entry : platforms)
    {
        if (entry.platformType == type && entry.platformSize == size)
        {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace Lumora
