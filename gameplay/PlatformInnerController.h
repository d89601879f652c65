#pragma once

#include "engine/Behaviour.h"
#include "engine/Color.h"

#include <vector>

namespace Engine
{
class Renderer;
}

namespace Lumora
{

// The inner part of a platform: a second mesh with the inner colour of the colour pair.
class PlatformInnerController : public Engine::Behaviour
{
  public:
    void SetColor(const Engine::Color& newColor);
    void ChangeColor(const Engine::Color& newColor);

    void SetMeshRenderer(Engine::Renderer* renderer) { meshRenderer = renderer; }

    // Adds `count` unstarted colour fades to `into` (see PlatformController).
    void MakeUnstartedColourFades(std::vector<Engine::Routine>& into, int count);

  private:
    Engine::Renderer& MeshRenderer();
    Engine::Routine CRChangingColor(Engine::Color newColor);

    Engine::Renderer* meshRenderer = nullptr;
};

} // namespace Lumora
