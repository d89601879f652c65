#include "scenes/HomeSceneBuilder.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/PrismCollider.h"
#include "engine/World.h"
#include "scenes/GameContent.h"
#include "scenes/Layers.h"
#include "scenes/ServicesBuilder.h"
#include "scenes/ViewsBuilder.h"
#include "screens/HomeManager.h"

using namespace Engine;

namespace Lumora
{

namespace
{
// The camera looks a little down at the ball's path, so the ground sits just above the play
// button and the top of the jump just below the game's name, with the bottom row of buttons
// clear of the banner below them.
const Vector3 CameraPosition(0.0f, 1.75f, -16.0f);
constexpr float CameraPitch = 4.0f;
// The ground mesh is 3 units in radius; the disc is drawn smaller than that.
constexpr float GroundScale = 0.55f;
constexpr float GroundMeshRadius = 3.0f;
constexpr float GroundMeshHeight = 0.4f;

MeshRenderer* AddMesh(GameObject& object, const MeshPtr& mesh, const MaterialPtr& material)
{
    object.AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    MeshRenderer* renderer = object.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    return renderer;
}
} // namespace

void HomeSceneBuilder::Build(World& world, const GameContent& content)
{
    ServicesBuilder::Build(world, content);
    ViewsBuilder::Build(world, content);

    GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->GetTransform().SetPosition(CameraPosition);
    cameraObject->GetTransform().SetEulerAngles(Vector3(CameraPitch, 0.0f, 0.0f));
    cameraObject->AddComponent<Camera>();

    auto skyMaterial = std::make_shared<Material>("gradient", "HomeSky");
    skyMaterial->SetColor(Material::TopColorProperty, Color(0.80f, 0.78f, 1.0f, 1.0f));
    skyMaterial->SetColor(Material::BottomColorProperty, Color(1.0f, 0.87f, 0.90f, 1.0f));
    GameObject* sky = world.CreateGameObject("Background", &cameraObject->GetTransform());
    sky->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 80.0f));
    sky->GetTransform().SetLocalScale(Vector3(120.0f, 120.0f, 1.0f));
    AddMesh(*sky, content.BackgroundMesh(), skyMaterial);

    // The ground: a disc whose top is at GroundTop. Its collider is the only one in the scene,
    // so every fall of the ball ends on it.
    GameObject* ground = world.CreateGameObject("Ground");
    ground->SetLayer(Layers::Ground);
    const float height = GroundMeshHeight;
    ground->GetTransform().SetPosition(Vector3(0.0f, GroundTop - height * 0.5f, 0.0f));
    ground->AddComponent<PrismCollider>(48, GroundMeshRadius * GroundScale, height);
    GameObject* groundModel = world.CreateGameObject("Model", &ground->GetTransform());
    groundModel->GetTransform().SetLocalScale(Vector3(GroundScale, 1.0f, GroundScale));
    AddMesh(*groundModel, content.GroundMesh(), content.GroundMaterial());

    // The ball: the root moves up and down, the model below it spins and wears the character.
    // It carries no collider, so its own probe only ever finds the ground.
    GameObject* ball = world.CreateGameObject("Character");
    ball->GetTransform().SetPosition(Vector3(0.0f, GroundTop + BallRadius, 0.0f));
    GameObject* model = world.CreateGameObject("Mesh", &ball->GetTransform());
    // The ball mesh is half a unit in radius.
    model->GetTransform().SetLocalScale(Vector3::One() * (BallRadius / 0.5f));
    MeshRenderer* renderer = AddMesh(*model, content.BallMesh(), std::make_shared<Material>("lit", "HomeBall"));

    GameObject* managerObject = world.CreateGameObject("HomeManager");
    managerObject->AddComponent<HomeManager>()->SetCharacter(&ball->GetTransform(), model->GetComponent<MeshFilter>(),
                                                             renderer);
}

} // namespace Lumora
