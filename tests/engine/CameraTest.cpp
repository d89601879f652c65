/*
 * Checks the camera's conversions between screen, viewport and world space, its matrices, and the
 * choice of the main camera. Screen points are pixels from the bottom left, viewport points run
 * from 0 to 1 across the same area, and in both z is the depth in front of the camera. Most
 * expected values come from plain trigonometry or from the camera's own Transform, and the
 * conversions are also checked against each other by round trips and against the view and
 * projection matrices.
 */
#include "engine/Camera.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace Engine;

namespace
{
constexpr float Eps = 1e-3f;

// Compares axis by axis, so eps bounds each component and not the distance between the points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = Eps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// The game's view: a camera behind and above the column of platforms at z = 0.
Camera* GameCamera(World& world, const Vector3& euler = {10.0f, 0.0f, 0.0f})
{
    GameObject* object = world.CreateGameObject("Main Camera");
    object->GetTransform().SetPosition({0.0f, 5.0f, -12.0f});
    object->GetTransform().SetEulerAngles(euler);
    return object->AddComponent<Camera>();
}

// The last two combine several axes, which exposes a wrong rotation order that a single angle
// would hide.
const Vector3 Orientations[] = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {-30.0f, 60.0f, 0.0f}, {15.0f, 200.0f, 25.0f}};
} // namespace

TEST(Camera, ScreenCentreAtDepthTenIsTenUnitsAhead)
{
    for (const Vector3& euler : Orientations)
    {
        World world; // 540 x 960
        Camera* camera = GameCamera(world, euler);
        const Transform& t = camera->GetTransform();
        const Vector3 point = camera->ScreenToWorldPoint({270.0f, 480.0f, 10.0f});
        ExpectNear(point, t.Position() + t.Forward() * 10.0f);
        // Depth equals distance only on the centre ray; elsewhere the distance is larger.
        EXPECT_NEAR((point - t.Position()).Magnitude(), 10.0f, Eps);
    }
}

TEST(Camera, FieldOfViewIsVerticalAndDepthIsAlongForward)
{
    World world;
    Camera* camera = GameCamera(world, {0.0f, 0.0f, 0.0f});
    // Half of the default 60 degree view gives 10 * tan(30) = 5.77 units up and down, and 5.77 *
    // 540 / 960 = 3.25 to each side. Depth 10 from z = -12 lands on z = -2.
    const float halfHeight = 10.0f * std::tan(30.0f * Mathf::Deg2Rad);
    const float halfWidth = halfHeight * 540.0f / 960.0f;
    EXPECT_NEAR(camera->Aspect(), 0.5625f, 1e-6f);
    // Screen origin is the bottom left; +X is to the right on screen.
    ExpectNear(camera->ScreenToWorldPoint({0.0f, 0.0f, 10.0f}), {-halfWidth, 5.0f - halfHeight, -2.0f});
    ExpectNear(camera->ScreenToWorldPoint({540.0f, 960.0f, 10.0f}), {halfWidth, 5.0f + halfHeight, -2.0f});

    // Depth is the distance in front of the camera's plane, not along the ray.
    const Vector3 viewport = camera->WorldToViewportPoint({3.0f, 7.0f, 8.0f});
    // 8 - (-12) is 20, while the straight distance to the point is about 20.3.
    EXPECT_NEAR(viewport.z, 20.0f, Eps);

    // The vertical angle stays fixed when the screen changes, so only the width grows: at aspect 2
    // the right edge lies at 2 * 5.77 = 11.55.
    world.SetScreenSize(1000, 500);
    EXPECT_NEAR(camera->Aspect(), 2.0f, 1e-6f);
    ExpectNear(camera->ScreenToWorldPoint({1000.0f, 250.0f, 10.0f}), {2.0f * halfHeight, 5.0f, -2.0f});

    // A wider view reaches further at the same depth, both ways.
    camera->SetFieldOfView(90.0f);
    // tan(45) is 1, so at depth 10 the view reaches 10 units above the camera's height of 5.
    ExpectNear(camera->ScreenToWorldPoint({500.0f, 500.0f, 10.0f}), {0.0f, 15.0f, -2.0f});
    EXPECT_NEAR(camera->WorldToViewportPoint({0.0f, 15.0f, -2.0f}).y, 1.0f, Eps);
}

TEST(Camera, PointBelowTheViewHasNegativeViewportY)
{
    World world;
    Camera* camera = GameCamera(world);
    ExpectNear(camera->WorldToViewportPoint(camera->ScreenToWorldPoint({270.0f, 480.0f, 12.0f})), {0.5f, 0.5f, 12.0f});

    // A ball that fell far below the platforms leaves through the bottom edge.
    const Vector3 fallen = camera->WorldToViewportPoint({0.0f, -20.0f, 0.0f});
    EXPECT_LT(fallen.y, -0.2f);
    // Dividing by a negative depth would flip the sign of y, so the point must also be in front of
    // the camera for "below" to mean anything.
    EXPECT_GT(fallen.z, 0.0f);
    // Above the view, past the top edge; to the right, past the right edge.
    EXPECT_GT(camera->WorldToViewportPoint({0.0f, 30.0f, 0.0f}).y, 1.0f);
    EXPECT_GT(camera->WorldToViewportPoint({20.0f, 3.0f, 0.0f}).x, 1.0f);
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, -20.0f, 0.0f}).y, fallen.y * 960.0f, 0.05f);
}

TEST(Camera, ScreenToWorldToViewportRoundTrip)
{
    for (const Vector3& euler : Orientations)
    {
        World world;
        Camera* camera = GameCamera(world, euler);
        // Includes a point outside the screen, which must convert without clamping, and depths
        // from 0.5 to 999.
        const Vector3 screens[] = {{0.0f, 0.0f, 10.0f},
                                   {540.0f, 960.0f, 0.5f},
                                   {100.0f, 800.0f, 37.0f},
                                   {-50.0f, 1200.0f, 3.0f},
                                   {270.0f, 10.0f, 999.0f}};
        for (const Vector3& screen : screens)
        {
            const Vector3 world3 = camera->ScreenToWorldPoint(screen);
            const Vector3 viewport = camera->WorldToViewportPoint(world3);
            // Float error grows with depth and one tolerance covers all three axes, so it is
            // scaled: 0.001 up to depth 1, 0.037 at depth 37.
            ExpectNear(viewport, {screen.x / 540.0f, screen.y / 960.0f, screen.z}, 1e-3f * std::max(1.0f, screen.z));
            ExpectNear(camera->WorldToScreenPoint(world3), screen, 0.05f * std::max(1.0f, screen.z));
        }
    }
}

TEST(Camera, MatricesProjectLikeTheViewportConversion)
{
    World world;
    Camera* camera = GameCamera(world, {15.0f, -20.0f, 5.0f});
    const Transform& t = camera->GetTransform();
    const Matrix4x4 view = camera->ViewMatrix();
    const Matrix4x4 lookAt = Matrix4x4::LookAt(t.Position(), t.Position() + t.Forward(), t.Up());
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_NEAR(view.m[i], lookAt.m[i], 1e-4f) << "element " << i;
    }
    // View space has +Z pointing forward, so a point four units ahead gets z = 4, not the -4 usual
    // in OpenGL.
    ExpectNear(view.MultiplyPoint3x4(t.Position() + t.Forward() * 4.0f), {0.0f, 0.0f, 4.0f});

    // The view has to be applied first, hence its place on the right.
    const Matrix4x4 viewProjection = camera->ProjectionMatrix() * view;
    for (const Vector3& p : {Vector3{0.0f, 0.0f, 0.0f}, Vector3{2.0f, 8.0f, 3.0f}, Vector3{-4.0f, 1.0f, -5.0f}})
    {
        const Vector3 ndc = viewProjection.MultiplyPoint(p);
        const Vector3 viewport = camera->WorldToViewportPoint(p);
        // Normalised device coordinates run from -1 to 1 and viewport coordinates from 0 to 1, so
        // 0.5 maps to 0.
        EXPECT_NEAR(ndc.x, viewport.x * 2.0f - 1.0f, 1e-4f);
        EXPECT_NEAR(ndc.y, viewport.y * 2.0f - 1.0f, 1e-4f);
    }
    // The clip planes map to the ends of OpenGL's depth range.
    EXPECT_NEAR(viewProjection.MultiplyPoint(camera->ViewportToWorldPoint({0.3f, 0.6f, 0.3f})).z, -1.0f, 1e-3f);
    EXPECT_NEAR(viewProjection.MultiplyPoint(camera->ViewportToWorldPoint({0.3f, 0.6f, 1000.0f})).z, 1.0f, 1e-3f);
}

TEST(Camera, MainIsTheFirstEnabledCameraOnAnActiveObject)
{
    World world;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = GameCamera(world);
    Camera* second = GameCamera(world);
    Camera* third = GameCamera(world);
    EXPECT_EQ(world.Cameras().Items(), (std::vector<Camera*>{first, second, third}));
    EXPECT_EQ(Camera::Main(), first);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    first->SetEnabled(true);
    // The camera itself is enabled again by now, so the inactive object alone must rule it out.
    first->GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), second);

    GameObject* parent = world.CreateGameObject("rig");
    second->GetTransform().SetParent(&parent->GetTransform());
    parent->SetActive(false);
    EXPECT_EQ(Camera::Main(), third) << "an inactive parent hides its camera";

    // Main must skip the destroyed camera immediately, although the object is only cleaned up in
    // the next Step.
    world.DestroyImmediate(&third->GetGameObject());
    EXPECT_EQ(Camera::Main(), nullptr);
    world.Step(1.0f / 60.0f);
    // The two that remain are both hidden at this point: inactive cameras stay registered, and
    // Main filters them when asked. That is why reactivating the parent is enough to bring the
    // second one back.
    EXPECT_EQ(world.Cameras().Count(), 2u);
    parent->SetActive(true);
    EXPECT_EQ(Camera::Main(), second);
}
