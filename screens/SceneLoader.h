#pragma once

#include "engine/Behaviour.h"

#include <string>

namespace Lumora
{

// The behaviour of the "Loading" scene: it loads the requested scene in the background while
// the loading screen shows the progress.
class SceneLoader : public Engine::Behaviour
{
  public:
    static void SetTargetScene(const std::string& sceneName);
    static const std::string& TargetScene();

  protected:
    void Start() override;

  private:
    Engine::Routine LoadingScene();
};

} // namespace Lumora
