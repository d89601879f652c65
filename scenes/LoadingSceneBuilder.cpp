#include "scenes/LoadingSceneBuilder.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "scenes/GameContent.h"
#include "scenes/ServicesBuilder.h"
#include "scenes/ViewsBuilder.h"
#include "screens/SceneLoader.h"

using namespace Engine;

namespace Lumora
{

void LoadingSceneBuilder::Build(World& world, const GameContent& content)
{
    // Loading normally comes after the title scene, which brought the registry and the screen
    // manager along; copies here only matter when a run starts elsewhere, and remove themselves
    // otherwise.
    ServicesBuilder::Build(world, content);
    ViewsBuilder::Build(world, content);
    GameObject* camera = world.CreateGameObject("Main Camera");
    camera->AddComponent<Camera>()->SetBackgroundColor(Color(0.96f, 0.94f, 1.0f, 1.0f));
    world.CreateGameObject("SceneLoader")->AddComponent<SceneLoader>();
}

} // namespace Lumora
