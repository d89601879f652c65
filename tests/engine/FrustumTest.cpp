#include "engine/Frustum.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

// The game's view: a camera behind and above the column of platforms, looking down a little.
Frustum GameView(World& world)
{
    GameObject* object = world.CreateGameObject("Main Camera");
    object->GetTransform().SetPosition({0.0f, 5.0f, -15.0f});
    object->GetTransform().SetEulerAngles({4.0f, 0.0f, 0.0f});
    Camera* camera = object->AddComponent<Camera>();
    return Frustum::FromViewProjection(camera->ProjectionMatrix() * camera->ViewMatrix());
}

} // namespace

TEST(Frustum, KeepsWhatTheCameraCanSeeAndDropsWhatLiesWhollyOutside)
{
    World world;
    const Frustum frustum = GameView(world);
    const Vector3 unit(1.0f, 1.0f, 1.0f);
    struct Case
    {
        const char* what;
        Bounds box;
        bool overlaps;
    };
    const Case cases[] = {
        {"a platform straight ahead", {{0.0f, 4.0f, 0.0f}, {3.0f, 0.5f, 3.0f}}, true},
        {"one far above the screen", {{0.0f, 40.0f, 0.0f}, {3.0f, 0.5f, 3.0f}}, false},
        {"one far below it", {{0.0f, -30.0f, 0.0f}, {3.0f, 0.5f, 3.0f}}, false},
        {"behind the camera", {{0.0f, 5.0f, -20.0f}, unit}, false},
        {"past the far plane", {{0.0f, 5.0f, 2000.0f}, unit}, false},
        {"out to the side", {{30.0f, 4.0f, 0.0f}, unit}, false},
        // Its centre is off screen but its edge reaches in.
        {"a wide box straddling the left edge", {{-12.0f, 4.0f, 0.0f}, {20.0f, 1.0f, 1.0f}}, true},
        {"a box around the camera", {{0.0f, 5.0f, -15.0f}, unit}, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(frustum.Overlaps(c.box), c.overlaps) << c.what;
    }
}

TEST(Frustum, AMarginKeepsABoxJustOutsideTheView)
{
    World world;
    const Frustum frustum = GameView(world);
    // Find how far up a small box stays in view, then step just past that.
    float y = 0.0f;
    while (frustum.Overlaps({{0.0f, y, 0.0f}, {0.2f, 0.2f, 0.2f}}))
    {
        y += 0.05f;
        ASSERT_LT(y, 100.0f);
    }
    const Bounds justOut({0.0f, y, 0.0f}, {0.2f, 0.2f, 0.2f});
    EXPECT_FALSE(frustum.Overlaps(justOut));
    EXPECT_TRUE(frustum.Overlaps(justOut, 0.1f));
}
