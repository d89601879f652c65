/*
 * Builds small scenes in a real engine world and checks which draw items the render list collects
 * from them, in what order and with what marks. A test adds objects through the fixture, calls
 * Collect, and reads the transparent, opaque, background and shadow lists. After moving an object
 * it must call Collect again, because the lists show the scene as it was at the last call.
 */
#include "render/GlRenderList.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshFactory.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

using namespace Engine;
using namespace Lumora;

namespace
{

// The render list without GL: each engine mesh gets a GL mesh record of its own, never
// uploaded. The camera stands at the origin looking along +z.
class GlRenderListTest : public ::testing::Test
{
  protected:
    GlRenderListTest()
    {
        GameObject* cameraObject = world.CreateGameObject("Camera");
        camera = cameraObject->AddComponent<Camera>();
    }

    // The alpha of the colour sorts an object in these tests: 1 makes it solid, 0.5 see-through,
    // and 0 leaves it out.
    GameObject* Add(const std::string& name, const MeshPtr& mesh, const std::string& shader, Color color,
                    const Vector3& position)
    {
        GameObject* object = world.CreateGameObject(name);
        object->GetTransform().SetLocalPosition(position);
        object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        auto material = std::make_shared<Material>(shader, name);
        material->SetColor(color);
        object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        return object;
    }

    // The view matrix is taken anew on each call, so camera moves made by the test count. The
    // shadows are gathered second, once the list holds the current scene.
    void Collect()
    {
        const Matrix4x4 view = camera->ViewMatrix();
        const Frustum frustum = Frustum::FromViewProjection(camera->ProjectionMatrix() * view);
        list.Collect(world, view, frustum, camera->GetTransform().Position(), 0.0f);
        list.CollectShadows();
    }

    // The list keeps pointers to these records; a map does not move its elements when others are
    // added, as a growing vector would.
    std::map<const Mesh*, GlMesh> uploaded;
    // The record is created on the first request for a mesh, so objects that share one mesh share
    // one record. A null mesh gives a null record.
    GlRenderList list{[this](const MeshPtr& mesh) { return mesh ? &uploaded[mesh.get()] : nullptr; },
                      MeshFactory::Quad(1.0f, 1.0f)};
    World world;
    Camera* camera = nullptr;
};

TEST_F(GlRenderListTest, SeeThroughMeshesComeFarToNearAndSolidOnesOutOfViewAreKeptButMarked)
{
    const MeshPtr sphere = MeshFactory::Sphere(1.0f, 8, 12);
    const Color glass(1.0f, 1.0f, 1.0f, 0.5f);
    Add("Near", sphere, "lit", glass, {0.0f, 0.0f, 5.0f});
    Add("Far", sphere, "lit", glass, {0.0f, 0.0f, 20.0f});
    Add("Middle", sphere, "unlit", glass, {0.0f, 0.0f, 10.0f});
    Add("Behind", sphere, "lit", glass, {0.0f, 0.0f, -10.0f});
    Add("Solid", sphere, "lit", Color::White(), {0.0f, 0.0f, 8.0f});
    Add("SolidBehind", sphere, "lit", Color::White(), {0.0f, 0.0f, -8.0f});
    Add("Clear", sphere, "lit", Color(1.0f, 1.0f, 1.0f, 0.0f), {0.0f, 0.0f, 6.0f});
    Collect();

    ASSERT_EQ(list.Transparent().size(), 3u) << "see-through meshes out of view and clear ones are left out";
    EXPECT_GT(list.Transparent()[0].depth, list.Transparent()[1].depth);
    EXPECT_GT(list.Transparent()[1].depth, list.Transparent()[2].depth);
    // Far at 20, Middle at 10 and Near at 5 put Middle at index 1, and it is the only unlit one,
    // so this also proves the order by object.
    EXPECT_EQ(list.Transparent()[1].kind, GlRenderList::ItemKind::Unlit);
    ASSERT_EQ(list.Opaque().size(), 2u);
    EXPECT_TRUE(list.Opaque()[0].inView);
    EXPECT_FALSE(list.Opaque()[1].inView) << "behind the camera, yet kept for the shadows";
    EXPECT_TRUE(list.Backgrounds().empty());
    EXPECT_FALSE(list.HasBackground());
}

TEST_F(GlRenderListTest, ABallGetsAShadowOnTheTopBeneathItOnlyWhenItIsClose)
{
    // A wide platform top at y 0, seen from above and behind.
    camera->GetTransform().SetLocalPosition({0.0f, 6.0f, -10.0f});
    Add("Platform", MeshFactory::Cylinder(3.0f, 1.0f, 24), "lit", Color(0.5f, 0.8f, 0.6f), {0.0f, -0.5f, 0.0f});
    // The ball's radius is 0.5, so its underside hangs 0.5 above the top. Later it is 19.5 above
    // it at y 20, and at x 5 it spans 4.5 to 5.5, clear of the platform's edge at 3.
    GameObject* ball = Add("Ball", MeshFactory::Sphere(0.5f, 8, 12), "lit", Color::White(), {0.0f, 1.0f, 0.0f});
    Collect();
    ASSERT_EQ(list.Shadows().size(), 1u);
    const GlRenderList::DrawItem& shadow = list.Shadows()[0];
    EXPECT_EQ(shadow.kind, GlRenderList::ItemKind::Sprite);
    EXPECT_EQ(shadow.spriteShape, 2);
    EXPECT_GT(shadow.color.a, 0.0f);

    // Far above the top the shadow has faded out; beside the platform there is no top to fall on.
    ball->GetTransform().SetLocalPosition({0.0f, 20.0f, 0.0f});
    Collect();
    EXPECT_TRUE(list.Shadows().empty());
    ball->GetTransform().SetLocalPosition({5.0f, 1.0f, 0.0f});
    Collect();
    EXPECT_TRUE(list.Shadows().empty());
}

} // namespace
