/*
 * Assembles the play scene in one pass: services, then views, then the ball, camera rig, pool,
 * effects and level manager. The helpers ahead of the build turn shared meshes, materials and
 * designer numbers into prefabs, whose lambdas keep copies of what they need and fill in an empty
 * root object when run. The pool and the effect manager receive these prefabs, while the ball,
 * camera and confetti are created directly. Components are wired by setters as soon as they exist,
 * so parents and the objects they refer to have to be created first.
 */
#include "scenes/IngameSceneBuilder.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshFactory.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Prefab.h"
#include "engine/PrismCollider.h"
#include "engine/SphereCollider.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"
#include "gameplay/CameraController.h"
#include "gameplay/EffectManager.h"
#include "gameplay/IngameManager.h"
#include "gameplay/ItemController.h"
#include "gameplay/ObjectResetter.h"
#include "gameplay/PlatformCenterController.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PlatformInnerController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoolManager.h"
#include "gameplay/SpriteFader.h"
#include "scenes/GameContent.h"
#include "scenes/Layers.h"
#include "scenes/ServicesBuilder.h"
#include "scenes/ViewsBuilder.h"

using namespace Engine;

namespace Lumora
{

namespace
{
// Where the camera sits relative to the ball at the start, and the recycler relative to the
// camera. The camera looks up a little, so the platform the ball stands on is low on the screen
// and the column ahead fills the view; a ball that misses still drops out of view below. The
// box's top stays just below the platform the ball last landed on: every platform it has left
// behind drops into it, so a ball that misses the next platform has nothing left to land on and
// falls out of view. The box hangs straight below the camera and stays level, whatever the tilt.
const Vector3 CameraStart(0.0f, 4.5f, -15.0f);
// A negative pitch tilts the view upwards. Over the 15 units to the ball's plane, 4 degrees lift
// the centre of the view by about 1.05, from the camera's height of 4.5 to about 5.55.
constexpr float CameraPitch = -4.0f;
// A world-space offset: the box starts at height 4.5 - 11.5 = -7, with the same x and z as the
// camera.
const Vector3 RecyclerOffset(0.0f, -11.5f, 0.0f);

// Returns the renderer because the platform, its inner part, its centre and the coin each pass
// theirs on to a controller; the background has no use for it.
MeshRenderer* AddMesh(GameObject& object, const MeshPtr& mesh, const MaterialPtr& material)
{
    object.AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    MeshRenderer* renderer = object.AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    return renderer;
}

// Fetches the meshes and materials once, when the prefab is made, so running the lambda only
// builds objects and components. The capture by value also copies the template that t refers to,
// so the prefab does not depend on the designer data staying alive.
Prefab PlatformPrefab(const GameContent& content, const DesignerData::PlatformTemplate& t)
{
    const int sides = GameContent::SidesOf(t.platformType);
    const MeshPtr body = content.PlatformMesh(t.platformType, t.bodyRadius, t.bodyHeight);
    const MeshPtr inner = content.PlatformMesh(t.platformType, t.innerRadius, t.innerHeight);
    const MaterialPtr material = content.PlatformMaterial();
    const MaterialPtr centerMaterial = content.CenterMaterial();
    const MeshPtr centerMesh = content.CenterMesh();
    return Prefab(
        "Platform",
        [=](GameObject& root)
        {
            World& world = root.GetWorld();
            // The root's height is the landing height; the body is centred on it.
            root.SetLayer(Layers::Platform);
            // Inner part, centre, up to seven coins and a landing circle ride on a platform.
            root.GetTransform().ReserveChildren(12);
            MeshRenderer* bodyRenderer = AddMesh(root, body, material);
            // The collider takes the same side count, radius and height as the body mesh, so what
            // the ball hits matches what is drawn. Change them together.
            root.AddComponent<PrismCollider>(sides, t.bodyRadius, t.bodyHeight);

            GameObject* innerObject = world.CreateGameObject("Inner", &root.GetTransform());
            // This is half the height given to the centre below. With a body height of 0.4 and an
            // inner height of 0.2, the inner part sits at 0.15 and the centre at 0.3.
            innerObject->GetTransform().SetLocalPosition(Vector3(0.0f, (t.bodyHeight + t.innerHeight) * 0.25f, 0.0f));
            MeshRenderer* innerRenderer = AddMesh(*innerObject, inner, material);
            PlatformInnerController* innerControl = innerObject->AddComponent<PlatformInnerController>();
            innerControl->SetMeshRenderer(innerRenderer);

            GameObject* centerObject = world.CreateGameObject("Center", &root.GetTransform());
            // The centre has a layer of its own because the ball is given separate masks for
            // platforms and centres, which lets it tell a hit on the middle from one on the body.
            centerObject->SetLayer(Layers::PlatformCenter);
            const float top = t.bodyHeight * 0.5f + t.innerHeight * 0.5f;
            centerObject->GetTransform().SetLocalPosition(Vector3(0.0f, top, 0.0f));
            centerObject->GetTransform().SetLocalScale(Vector3::One());
            GameObject* centerModel = world.CreateGameObject("Model", &centerObject->GetTransform());
            // One centre mesh serves all templates and is stretched sideways to the radius. Only
            // this child is scaled: the collider on the parent already takes the radius as an
            // argument, and a scale there would come on top of it.
            centerModel->GetTransform().SetLocalScale(Vector3(t.centerRadius, 1.0f, t.centerRadius));
            MeshRenderer* centerRenderer = AddMesh(*centerModel, centerMesh, centerMaterial);
            // With 24 sides the prism is nearly round: measured to its corners, the middle of a
            // side is less than 1% closer to the axis, as cos 7.5 degrees is about 0.991.
            PrismCollider* centerCollider = centerObject->AddComponent<PrismCollider>(24, t.centerRadius, 0.1f);
            PlatformCenterController* center = centerObject->AddComponent<PlatformCenterController>();
            center->SetMeshRenderer(centerRenderer);
            center->SetMeshCollider(centerCollider);

            // Added once the body renderer and the inner controller exist, since it is given both.
            // The type and size are the same pair under which the pool's catalogue files this
            // template.
            PlatformController* platform = root.AddComponent<PlatformController>();
            platform->SetShape(t.platformType, t.platformSize);
            platform->SetMeshRenderer(bodyRenderer);
            platform->SetPlatformInnerControl(innerControl);
        });
}

// The collider and the controller sit on the root and the mesh on a child, so the turn that stands
// the disc up leaves the root's own axes alone.
Prefab CoinPrefab(const GameContent& content)
{
    const MeshPtr mesh = content.CoinMesh();
    const MaterialPtr material = content.CoinMaterial();
    return Prefab("Coin",
                  [=](GameObject& root)
                  {
                      root.SetLayer(Layers::Coin);
                      root.AddComponent<SphereCollider>(0.3f);
                      // The disc stands upright and spins about the world's vertical axis.
                      GameObject* model = root.GetWorld().CreateGameObject("Model", &root.GetTransform());
                      model->GetTransform().SetLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
                      MeshRenderer* renderer = AddMesh(*model, mesh, material);
                      root.AddComponent<ItemController>()->SetMeshRender(renderer);
                  });
}

// Holds what the splash, coin and confetti effects have in common; callers vary only count, life,
// speed, size, shape, colours and gravity. The colours come in by value and are moved on, so a
// caller's list stays intact and can be used again, as the confetti loop does.
ParticleSystemSettings Burst(int count, float lifetime, float speedMin, float speedMax, float sizeMin, float sizeMax,
                             ParticleShape shape, std::vector<Color> colors, Vector3 gravity)
{
    ParticleSystemSettings s;
    s.burstCount = count;
    // Far shorter than the lifetimes passed in, 0.45 to 1.6 seconds, so the particles leave
    // practically together and then live on.
    s.duration = 0.1f;
    s.lifetime = lifetime;
    s.startSpeedMin = speedMin;
    s.startSpeedMax = speedMax;
    s.startSizeMin = sizeMin;
    s.startSizeMax = sizeMax;
    s.shape = shape;
    s.startColors = std::move(colors);
    s.gravity = gravity;
    s.endSizeFactor = 0.3f;
    return s;
}

// The lambda keeps its own copy of the settings, as the parameter is gone once this function
// returns.
Prefab ParticlePrefab(const char* name, ParticleSystemSettings settings)
{
    return Prefab(name, [settings](GameObject& root) { root.AddComponent<ParticleSystem>(settings); });
}

Prefab CircleFadePrefab()
{
    return Prefab("CircleFade",
                  [](GameObject& root)
                  {
                      SpriteRenderer* sprite = root.AddComponent<SpriteRenderer>("circle", Vector2(1.6f, 1.6f));
                      sprite->SetColor(Color(1.0f, 1.0f, 1.0f, 0.85f));
                      root.AddComponent<SpriteFader>()->SetSpriteRenderer(sprite);
                      // At zero scale the circle cannot be seen, whatever its size and colour,
                      // until something enlarges it.
                      root.GetTransform().SetLocalScale(Vector3::Zero());
                  });
}
} // namespace

// Call it with a world that is ready to create objects and with content already loaded, since
// meshes, materials, levels and designer data are read from it right away.
void IngameSceneBuilder::Build(World& world, const GameContent& content)
{
    ServicesBuilder::Build(world, content);
    ViewsBuilder::Build(world, content);
    const DesignerData& data = content.Data();

    // Ball.
    GameObject* ball = world.CreateGameObject("Player");
    // The look sits on a child, and SetVisual hands over that child's transform, so the controller
    // can move or scale the mesh without touching the ball's own transform.
    GameObject* ballMesh = world.CreateGameObject("Mesh", &ball->GetTransform());
    ballMesh->AddComponent<MeshFilter>()->SetSharedMesh(content.BallMesh());
    MeshRenderer* ballRenderer = ballMesh->AddComponent<MeshRenderer>();
    // The ball gets a material made here, while platforms and coins take theirs from the content,
    // so recolouring the ball leaves those alone.
    ballRenderer->SetSharedMaterial(std::make_shared<Material>("lit", "Ball"));
    PlayerController* player = ball->AddComponent<PlayerController>();
    PlayerController::Settings playerSettings;
    playerSettings.thresholdSpeed = data.playerController.thresholdSpeed;
    playerSettings.swipeSmoothTime = data.playerController.swipeSmoothTime;
    playerSettings.fallDownVelocity = data.playerController.fallDownVelocity;
    player->SetSettings(playerSettings);
    player->SetVisual(&ballMesh->GetTransform(), ballRenderer, ballMesh->GetComponent<MeshFilter>());
    // The order is platform, centre, coin. The three masks are built alike, so swapping two would
    // still compile and the ball would mix up what it touches.
    player->SetLayers(Layers::Mask(Layers::Platform), Layers::Mask(Layers::PlatformCenter), Layers::Mask(Layers::Coin));

    // Camera, with the background and the recycler riding along.
    GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->GetTransform().SetPosition(CameraStart);
    cameraObject->GetTransform().SetEulerAngles(Vector3(CameraPitch, 0.0f, 0.0f));
    cameraObject->AddComponent<Camera>();
    cameraObject->AddComponent<CameraController>()->SetSmoothTime(data.cameraController.smoothTime);

    // White at both ends gives a plain backdrop to begin with. The level manager receives this
    // same pointer at the end, so colours it sets there show on the quad behind the scene.
    auto backgroundMaterial = std::make_shared<Material>("gradient", "Background");
    backgroundMaterial->SetColor(Material::TopColorProperty, Color::White());
    backgroundMaterial->SetColor(Material::BottomColorProperty, Color::White());
    GameObject* background = world.CreateGameObject("Background", &cameraObject->GetTransform());
    // Being a child of the camera, the quad stays 80 units ahead of it wherever the camera moves,
    // behind the column of platforms.
    background->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 80.0f));
    background->GetTransform().SetLocalScale(Vector3(120.0f, 120.0f, 1.0f));
    AddMesh(*background, content.BackgroundMesh(), backgroundMaterial);

    GameObject* recycler = world.CreateGameObject("ObjectResetter", &cameraObject->GetTransform());
    // Placed in world space on purpose, after the camera has its position and tilt. The same
    // offset as a local position would follow the 4 degree pitch and shift the box by about 0.8
    // along z.
    recycler->GetTransform().SetPosition(CameraStart + RecyclerOffset);
    recycler->AddComponent<ObjectResetter>()->SetPlatformLayer(Layers::Mask(Layers::Platform));

    // Pool.
    GameObject* poolObject = world.CreateGameObject("PoolManager");
    PoolManager* pool = poolObject->AddComponent<PoolManager>();
    pool->SetCoinControlTemplate(CoinPrefab(content));
    std::vector<PlatformSelectionData> catalogue;
    // Only shapes listed here reach the pool, so a new platform type has to be added to this list
    // as well as to the data.
    for (const PlatformType type : {PlatformType::SQUARE, PlatformType::HEXAGON, PlatformType::HEPTAGON,
                                    PlatformType::OCTAGON, PlatformType::CIRCLE})
    {
        std::vector<PlatformSelectionData::Template> templates;
        for (const DesignerData::PlatformTemplate& t : data.platforms)
        {
            // Scans the whole template list once per shape, so the templates of a shape keep the
            // order they have in the data.
            if (t.platformType == type)
            {
                templates.push_back({t.platformSize, PlatformPrefab(content, t)});
            }
        }
        // A shape without templates in the data still gets its entry, with an empty list.
        catalogue.emplace_back(type, std::move(templates));
    }
    pool->SetListPlatformSelectionData(std::move(catalogue));

    // Effects.
    GameObject* effectsObject = world.CreateGameObject("EffectManager");
    const std::vector<Color> splashColors{Color(1.0f, 1.0f, 1.0f), Color(1.0f, 0.9f, 0.5f), Color(0.7f, 0.95f, 1.0f)};
    const std::vector<Color> coinColors{Color(1.0f, 0.85f, 0.3f), Color(1.0f, 0.95f, 0.6f)};
    // All three arguments are prefabs, so only their order tells them apart: splash, coin, then
    // circle.
    effectsObject->AddComponent<EffectManager>()->SetTemplates(
        ParticlePrefab("ColorSplash", Burst(28, 0.6f, 2.5f, 5.0f, 0.08f, 0.2f, ParticleShape::Ring, splashColors,
                                            Vector3(0.0f, -6.0f, 0.0f))),
        ParticlePrefab("CollectCoin", Burst(16, 0.45f, 1.5f, 3.0f, 0.05f, 0.14f, ParticleShape::Sphere, coinColors,
                                            Vector3(0.0f, 2.0f, 0.0f))),
        CircleFadePrefab());

    // Level manager and the completion effects.
    GameObject* completed = world.CreateGameObject("CompletedLevelEffects");
    std::vector<ParticleSystem*> completedEffects;
    const std::vector<Color> confetti{Color(1.0f, 0.45f, 0.55f), Color(0.45f, 0.8f, 1.0f), Color(1.0f, 0.85f, 0.3f),
                                      Color(0.55f, 0.95f, 0.6f)};
    for (int i = 0; i < 2; ++i)
    {
        GameObject* burst = world.CreateGameObject("Confetti", &completed->GetTransform());
        // The two bursts stand 1.5 to the left and right of their parent and half a unit above it.
        // The manager gets the parent's transform, so moving that one object moves both.
        burst->GetTransform().SetLocalPosition(Vector3(i == 0 ? -1.5f : 1.5f, 0.5f, 0.0f));
        // A piece shot straight up at 9 against a gravity of 9 peaks after one second, 4.5 units
        // up, and is on its way down when its 1.6 seconds end.
        completedEffects.push_back(burst->AddComponent<ParticleSystem>(Burst(
            60, 1.6f, 5.0f, 9.0f, 0.1f, 0.22f, ParticleShape::UpwardBurst, confetti, Vector3(0.0f, -9.0f, 0.0f))));
    }

    GameObject* managerObject = world.CreateGameObject("IngameManager");
    IngameManager* manager = managerObject->AddComponent<IngameManager>();
    IngameManager::Settings settings;
    settings.testingLevel = data.ingameManager.testingLevel;
    settings.reviveWaitTime = data.ingameManager.reviveWaitTime;
    settings.startPlatforms = data.ingameManager.startPlatforms;
    manager->SetSettings(settings);
    manager->SetListLevelConfig(content.Levels());
    // Must be the pointer given to the background quad above; a separate material would take the
    // colours without showing them.
    manager->SetBackgroundMaterial(backgroundMaterial);
    manager->SetCompletedLevelEffects(&completed->GetTransform(), completedEffects);
}

} // namespace Lumora
