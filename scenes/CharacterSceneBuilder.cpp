#include "scenes/CharacterSceneBuilder.h"

#include "characters/CharacterManager.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshFactory.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "scenes/GameContent.h"
#include "scenes/ServicesBuilder.h"
#include "scenes/ViewsBuilder.h"

#include <memory>

using namespace Engine;

namespace Lumora
{

namespace
{
// Looking down a little at the ball from 4 units away puts it about two thirds of the way up
// the screen, between the top bar and the list, and shows the top of a ring.
const Vector3 CameraPosition(0.0f, 0.9f, -4.0f);
constexpr float CameraPitch = 22.0f;
const Color TopColour(0.80f, 0.76f, 0.98f, 1.0f);
const Color BottomColour(1.0f, 0.92f, 0.88f, 1.0f);
// The pedestal stays put under the turning model, a little clear of the ball.
const Vector3 PedestalPosition(0.0f, -0.85f, 0.0f);

void AddMesh(GameObject& object, const MeshPtr& mesh, const MaterialPtr& material)
{
    object.AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    object.AddComponent<MeshRenderer>()->SetSharedMaterial(material);
}
} // namespace

void CharacterSceneBuilder::Build(World& world, const GameContent& content)
{
    ServicesBuilder::Build(world, content);
    ViewsBuilder::Build(world, content);

    GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->GetTransform().SetPosition(CameraPosition);
    cameraObject->GetTransform().SetEulerAngles(Vector3(CameraPitch, 0.0f, 0.0f));
    cameraObject->AddComponent<Camera>()->SetBackgroundColor(BottomColour);

    auto backgroundMaterial = std::make_shared<Material>("gradient", "Background");
    backgroundMaterial->SetColor(Material::TopColorProperty, TopColour);
    backgroundMaterial->SetColor(Material::BottomColorProperty, BottomColour);
    GameObject* background = world.CreateGameObject("Background", &cameraObject->GetTransform());
    background->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 40.0f));
    background->GetTransform().SetLocalScale(Vector3(80.0f, 80.0f, 1.0f));
    AddMesh(*background, content.BackgroundMesh(), backgroundMaterial);

    GameObject* pedestal = world.CreateGameObject("Pedestal");
    pedestal->GetTransform().SetPosition(PedestalPosition);
    AddMesh(*pedestal, MeshFactory::Cylinder(0.9f, 0.12f, 48), content.GroundMaterial());

    // The models are cloned at the origin and turn with this object, so it stands there too.
    world.CreateGameObject("CharacterManager")->AddComponent<CharacterManager>();
}

} // namespace Lumora
