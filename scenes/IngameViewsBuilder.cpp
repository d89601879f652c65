#include "scenes/IngameViewsBuilder.h"

namespace Lumora
{

IngameViewsBuilder::SubScreens IngameViewsBuilder::Build(Engine::World&, Engine::GameObject&, const GameContent&)
{
    return {};
}

} // namespace Lumora
