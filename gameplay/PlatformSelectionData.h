/*
 * Pairs a platform shape with its list of sized templates, which the constructor takes over by
 * move and the getter lends out read-only, so reading copies no prefab.
 */
#pragma once

#include "engine/Prefab.h"
#include "gameplay/PlatformSize.h"
#include "gameplay/PlatformType.h"

#include <utility>
#include <vector>

namespace Lumora
{

// One shape of the pool's catalogue with its platform templates, one per size.
class PlatformSelectionData
{
  public:
    struct Template
    {
        PlatformSize size = PlatformSize::SMALL;
        Engine::Prefab prefab;
    };

    PlatformSelectionData() = default;
    PlatformSelectionData(Lumora::PlatformType type, std::vector<Template> templates)
        : platformType(type), listPlatformControl(std::move(templates))
    {
    }

    Lumora::PlatformType PlatformType() const { return platformType; }
    const std::vector<Template>& ListPlatformControl() const { return listPlatformControl; }

  private:
    // Before :: a name lookup skips functions, so this finds the enumeration and not the getter.
    Lumora::PlatformType platformType = PlatformType::SQUARE;
    std::vector<Template> listPlatformControl;
};

} // namespace Lumora
