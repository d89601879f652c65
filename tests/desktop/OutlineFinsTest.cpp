#include "desktop/DesktopHost.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/MeshFactory.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "tests/desktop/KeepGlDriverLoaded.h"
#include "tests/desktop/OffscreenConfig.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Engine;
using namespace Lumora;

namespace
{

// Where a picture shows the outline, and where the camera's black.
struct OutlineMask
{
    int width = 0;
    int height = 0;
    std::vector<bool> outline;
    std::vector<bool> background;
    int count = 0;

    bool Near(const std::vector<bool>& set, int x, int y, int reach) const
    {
        for (int dy = -reach; dy <= reach; ++dy)
        {
            for (int dx = -reach; dx <= reach; ++dx)
            {
                const int u = x + dx;
                const int v = y + dy;
                if (u >= 0 && v >= 0 && u < width && v < height && set[static_cast<size_t>(v * width + u)])
                {
                    return true;
                }
            }
        }
        return false;
    }
};

// A pure red shape: its outline is red at 0.42 in linear light (172 on the display), and the
// lit surface has its green and blue from highlights only.
OutlineMask ReadMask(const Image& image)
{
    OutlineMask mask;
    mask.width = image.width;
    mask.height = image.height;
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    mask.outline.assign(pixels, false);
    mask.background.assign(pixels, false);
    for (size_t i = 0; i < pixels; ++i)
    {
        const std::uint8_t* p = image.rgb.data() + i * 3;
        mask.background[i] = p[0] < 4 && p[1] < 4 && p[2] < 4;
        mask.outline[i] = std::abs(p[0] - 172) <= 2 && p[1] <= 2 && p[2] <= 2;
        mask.count += mask.outline[i] ? 1 : 0;
    }
    return mask;
}

struct View
{
    const char* name;
    MeshPtr mesh;
    Vector3 angles;
};

} // namespace

// The outline drawn from the silhouette's fins is the rim the pushed-out back of the shape
// showed: the same pixels but for a few along the rim's ends (the fins' corners and the back's
// differ there by a fraction of a pixel), none inside the shape. Seen from straight above, a
// platform's top and the creases between its faces get no line.
TEST(OutlineFins, TheFinsDrawTheRimThePushedOutBackDrew)
{
    KeepGlDriverLoaded();
    const std::vector<View> views = {
        {"hexagon from above", MeshFactory::Prism(6, 2.5f, 1.0f), Vector3(-90.0f, 0.0f, 0.0f)},
        {"hexagon tilted", MeshFactory::Prism(6, 2.5f, 1.0f), Vector3(-30.0f, 20.0f, 0.0f)},
        {"box on a corner", MeshFactory::Prism(4, 2.0f, 2.0f), Vector3(35.0f, 45.0f, 10.0f)},
        {"ball", MeshFactory::Sphere(2.0f, 12, 16), Vector3(10.0f, 30.0f, 0.0f)},
        {"coin edge on", MeshFactory::Cylinder(2.0f, 0.4f, 24), Vector3(80.0f, 0.0f, 0.0f)},
    };
    World world;
    GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->AddComponent<Camera>()->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f));
    GameObject* shape = world.CreateGameObject("Shape");
    shape->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 9.0f));
    MeshFilter* filter = shape->AddComponent<MeshFilter>();
    auto material = std::make_shared<Material>("lit", "Shape");
    material->SetColor(Material::MainColorProperty, Color(1.0f, 0.0f, 0.0f));
    shape->AddComponent<MeshRenderer>()->SetSharedMaterial(material);

    DesktopHost host;
    DesktopHostConfig config = OffscreenConfig();
    // Tall enough for the outline to be a pixel and a half wide, as on a phone.
    config.width = 400;
    config.height = 960;
    ASSERT_TRUE(host.Open(world, config)) << host.Error();
    auto draw = [&](bool fins)
    {
        host.Renderer().OutlineByFins(fins);
        world.Step(1.0f / 60.0f);
        Image image;
        EXPECT_TRUE(host.Capture().Capture(image));
        return ReadMask(image);
    };
    for (const View& view : views)
    {
        SCOPED_TRACE(view.name);
        filter->SetSharedMesh(view.mesh);
        shape->GetTransform().SetLocalEulerAngles(view.angles);
        const OutlineMask hull = draw(false);
        const OutlineMask fins = draw(true);
        ASSERT_EQ(host.Renderer().LastStats().outlines, 1);
        ASSERT_GT(hull.count, 200) << "the shape's outline was not drawn";
        int missing = 0;
        int extra = 0;
        int inside = 0;
        for (int y = 0; y < fins.height; ++y)
        {
            for (int x = 0; x < fins.width; ++x)
            {
                const size_t i = static_cast<size_t>(y * fins.width + x);
                missing += hull.outline[i] && !fins.outline[i] ? 1 : 0;
                extra += fins.outline[i] && !hull.outline[i] ? 1 : 0;
                // The rim is at most two pixels wide: a line further from the camera's black is
                // a line across the shape.
                inside += fins.outline[i] && !fins.Near(fins.background, x, y, 3) ? 1 : 0;
            }
        }
        EXPECT_LE(missing, hull.count / 50 + 4) << "of " << hull.count;
        EXPECT_LE(extra, hull.count / 50 + 4) << "of " << hull.count;
        EXPECT_EQ(inside, 0);
    }
    host.Close();
}
