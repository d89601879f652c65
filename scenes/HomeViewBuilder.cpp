#include "scenes/HomeViewBuilder.h"

namespace Lumora
{

ViewController* HomeViewBuilder::Build(Engine::World&, Engine::GameObject&, const GameContent&)
{
    return nullptr;
}

} // namespace Lumora
