#include "app/GameSession.h"
#include "app/HostOptions.h"
#include "app/InputRecording.h"
#include "capture/GlScreenCapture.h"
#include "capture/PngWriter.h"
#include "desktop/DesktopHost.h"
#include "desktop/Window.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/MeshFactory.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "render/GlApi.h"
#include "render/GlShaders.h"
#include "scenes/DesignerDataLoader.h"
#include "tests/desktop/KeepGlDriverLoaded.h"
#include "tests/desktop/OffscreenConfig.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

using namespace Engine;
using namespace Lumora;

// Mesa's drivers keep a little memory per context after it is destroyed (llvmpipe about 1 MB);
// that is the driver's, not the game's, and would otherwise fail the sanitizer build.
extern "C" const char* __lsan_default_suppressions() { return "leak:_dri.so\n"; }

namespace
{

struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const
    {
        return rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    }

    // The mean colour of a rectangle, 0-255 per channel.
    Color Mean(int x0, int y0, int w, int h) const
    {
        double sum[3] = {0, 0, 0};
        for (int y = y0; y < y0 + h; ++y)
        {
            for (int x = x0; x < x0 + w; ++x)
            {
                for (int c = 0; c < 3; ++c)
                {
                    sum[c] += At(x, y)[c];
                }
            }
        }
        const double n = static_cast<double>(w) * h;
        return {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)};
    }
};

Picture LoadPng(const std::string& path)
{
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data != nullptr)
    {
        picture.rgb.assign(data, data + static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3);
        stbi_image_free(data);
    }
    return picture;
}

Color To255(const Color& c) { return {c.r * 255.0f, c.g * 255.0f, c.b * 255.0f}; }

float Distance(const Color& a, const Color& b)
{
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

std::shared_ptr<const Lumora::DesignerData> ShippedData()
{
    Lumora::DesignerDataLoader loader(LUMORA_DATA_DIR);
    EXPECT_TRUE(loader.Load());
    return std::make_shared<const Lumora::DesignerData>(loader.Data());
}

// What the world shows at the end of the run, read from its render state.
struct SceneColours
{
    bool hasBackground = false;
    Color top;
    Color bottom;
    // The body colour of every platform in view.
    std::vector<Color> platforms;
};

SceneColours ReadSceneColours(World& world)
{
    SceneColours colours;
    for (Renderer* renderer : world.Renderers().Items())
    {
        if (!renderer->IsVisible() || !renderer->SharedMaterial())
        {
            continue;
        }
        const Material& material = *renderer->SharedMaterial();
        if (material.Shader() == "gradient")
        {
            colours.hasBackground = true;
            colours.top = material.GetColor("_TopColor");
            colours.bottom = material.GetColor("_TopBottom");
        }
        else if (renderer->GetGameObject().Name() == "Platform")
        {
            colours.platforms.push_back(material.GetColor());
        }
    }
    return colours;
}

TEST(OffscreenRender, AnAutoplayedLevelIsDrawnInTheLevelsColours)
{
    KeepGlDriverLoaded();
    TempFolder folder;
    Lumora::HostOptions options;
    options.autoplay = true;
    options.hasSeed = true;
    options.seed = 1;
    options.saveDir = folder.Path();
    GameSession session(options, ShippedData());

    // Straight into a level (the title screen has tests of its own), then a few hundred frames
    // of play.
    session.GetWorld().LoadSceneNow("Ingame");
    DesktopHost host;
    DesktopHostConfig config = OffscreenConfig();
    config.maxFrames = 300;
    config.screenshotFile = folder.File("frame.png");
    int frames = 0;
    const int result = host.Run(
        session.GetWorld(), config,
        [&](float step)
        {
            session.Frame(step);
            ++frames;
        },
        [] { return false; }, nullptr);
    ASSERT_EQ(result, 0) << host.Error();
    ASSERT_EQ(frames, 300);
    EXPECT_EQ(session.GetWorld().ActiveScene().Name(), "Ingame");
    EXPECT_GT(host.Renderer().LastStats().meshes, 5) << "the level's platforms were not drawn";
    // The platforms far above the screen wait there, and are not drawn.
    EXPECT_GT(host.Renderer().LastStats().culled, 0);
    // The host hands the screen back when it closes: nothing may read a window that is gone.
    EXPECT_EQ(session.Services().screenCapture, nullptr);

    const Picture picture = LoadPng(config.screenshotFile);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);

    // Real content: many colours, not a cleared screen.
    std::vector<int> seen;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3 * 97)
    {
        seen.push_back((picture.rgb[i] << 16) | (picture.rgb[i + 1] << 8) | picture.rgb[i + 2]);
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_GT(seen.size(), 100u);

    // The background: the screen's corners show the level's gradient, its top colour above and
    // its bottom colour below (the quad reaches a little past the screen on either side).
    const SceneColours colours = ReadSceneColours(session.GetWorld());
    ASSERT_TRUE(colours.hasBackground);
    const Color top = To255(colours.top);
    const Color bottom = To255(colours.bottom);
    const Color seenTop = picture.Mean(4, 4, 40, 20);
    const Color seenBottom = picture.Mean(4, picture.height - 24, 40, 20);
    const float spread = Distance(top, bottom);
    EXPECT_LT(Distance(seenTop, top), 6.0f + 0.2f * spread);
    EXPECT_LT(Distance(seenBottom, bottom), 6.0f + 0.2f * spread);
    EXPECT_LT(Distance(seenTop, top), Distance(seenTop, bottom)) << "the gradient is upside down";
    EXPECT_LT(Distance(seenBottom, bottom), Distance(seenBottom, top)) << "the gradient is upside down";

    // The platforms in their current colour: their lit tops come out close to the designer's
    // colour.
    ASSERT_FALSE(colours.platforms.empty());
    const Color platform =
        To255(*std::max_element(colours.platforms.begin(), colours.platforms.end(),
                                [&](const Color& a, const Color& b)
                                {
                                    return std::count(colours.platforms.begin(), colours.platforms.end(), a) <
                                           std::count(colours.platforms.begin(), colours.platforms.end(), b);
                                }));
    int close = 0;
    for (int y = 0; y < picture.height; ++y)
    {
        for (int x = 0; x < picture.width; ++x)
        {
            const unsigned char* p = picture.At(x, y);
            close += Distance(Color(p[0], p[1], p[2]), platform) < 24.0f ? 1 : 0;
        }
    }
    EXPECT_GT(close, 500) << "no platform in its colour " << platform.r << "," << platform.g << "," << platform.b;
}

// A windowed run steps by the measured time; its recording holds each step and every touch, so
// the same run played headless tells exactly the same story.
TEST(OffscreenRender, ARecordedWindowRunReplayedHeadlessGivesTheSameTrace)
{
    KeepGlDriverLoaded();
    TempFolder folder;
    Lumora::HostOptions options;
    options.autoplay = true;
    options.saveDir = folder.Path();
    options.traceFile = folder.File("window.jsonl");
    options.recordFile = folder.File("window.recording");
    {
        GameSession session(options, ShippedData());
        DesktopHost host;
        DesktopHostConfig config = OffscreenConfig();
        config.fixedStep = 0.0f;
        // The loop runs as fast as it can, so the steps are short and uneven: it goes on until
        // a level has been played for a while.
        int levelFrames = 0;
        const int result = host.Run(
            session.GetWorld(), config,
            [&](float step)
            {
                session.Frame(step);
                levelFrames += session.GetWorld().ActiveScene().Name() == "Ingame" ? 1 : 0;
            },
            [&] { return levelFrames >= 600 || session.FramesRun() >= 20000; }, nullptr);
        ASSERT_EQ(result, 0) << host.Error();
        ASSERT_EQ(levelFrames, 600);
    }
    auto recording = std::make_shared<InputRecording>();
    std::string reason;
    ASSERT_TRUE(recording->Load(options.recordFile, reason)) << reason;
    const int frames = static_cast<int>(recording->frames.size());
    bool measured = false;
    for (const InputRecording::Frame& frame : recording->frames)
    {
        measured = measured || frame.step != recording->frames.front().step;
    }
    EXPECT_TRUE(measured) << "the window run stepped by the clock";

    Lumora::HostOptions replay;
    replay.headless = true;
    replay.saveDir = folder.File("replay");
    replay.traceFile = folder.File("replay.jsonl");
    {
        GameSession session(replay, ShippedData(), nullptr, recording);
        while (!session.Finished())
        {
            session.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(session.FramesRun(), frames);
    }
    const std::string trace = ReadAll(options.traceFile);
    EXPECT_NE(trace.find("\"event\":\"level_start\""), std::string::npos) << "the run reached a level";
    EXPECT_EQ(ReadAll(replay.traceFile), trace);
}

// The sky is one quad behind everything, its gradient the right way up; where it does not
// cover the view the camera's colour shows around it, never an old frame; a wide window's bars
// carry the sky in shade.
TEST(OffscreenRender, TheSkyCoversTheViewOrTheCamerasColourShowsAroundIt)
{
    KeepGlDriverLoaded();
    const Color top(1.0f, 0.0f, 0.0f);
    const Color bottom(0.0f, 0.0f, 1.0f);
    const Color cameraColour(0.0f, 1.0f, 0.0f);
    const struct
    {
        const char* name;
        float skySize;
        int windowWidth;
        bool skyCoversView;
    } cases[] = {
        {"a sky past every edge", 120.0f, 90, true},
        {"a small sky in the middle", 8.0f, 90, false},
        // The bars beside a wide window's column are the sky's in shade, the column its own.
        {"a wide window", 120.0f, 400, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        World world;
        GameObject* cameraObject = world.CreateGameObject("Camera");
        cameraObject->AddComponent<Camera>()->SetBackgroundColor(cameraColour);
        auto material = std::make_shared<Material>("gradient", "Sky");
        material->SetColor("_TopColor", top);
        material->SetColor("_TopBottom", bottom);
        GameObject* sky = world.CreateGameObject("Sky", &cameraObject->GetTransform());
        sky->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 80.0f));
        sky->GetTransform().SetLocalScale(Vector3(c.skySize, c.skySize, 1.0f));
        sky->AddComponent<MeshFilter>()->SetSharedMesh(MeshFactory::Quad(1.0f, 1.0f));
        sky->AddComponent<MeshRenderer>()->SetSharedMaterial(material);

        DesktopHost host;
        DesktopHostConfig config = OffscreenConfig();
        config.width = c.windowWidth;
        config.height = 160;
        ASSERT_TRUE(host.Open(world, config)) << host.Error();
        // Two frames, so a second one would show whatever the first left behind.
        for (int frame = 0; frame < 2; ++frame)
        {
            world.Step(1.0f / 60.0f);
        }
        Image image;
        ASSERT_TRUE(host.Capture().Capture(image));
        const GameViewport viewport = host.GetWindow().Viewport();
        ASSERT_EQ(image.width, viewport.width);
        auto at = [&](int x, int y)
        {
            const std::uint8_t* p =
                image.rgb.data() +
                (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
            return Color(p[0], p[1], p[2]);
        };
        const Color topLeft = at(1, 1);
        const Color bottomLeft = at(1, image.height - 2);
        const Color middle = at(image.width / 2, image.height / 2);
        if (!c.skyCoversView)
        {
            EXPECT_LT(Distance(topLeft, To255(cameraColour)), 3.0f);
            EXPECT_LT(Distance(bottomLeft, To255(cameraColour)), 3.0f);
            EXPECT_LT(Distance(middle, To255(Color::Lerp(bottom, top, 0.5f))), 12.0f) << "the sky is not drawn";
        }
        else
        {
            // The view sees the middle of the quad: the gradient runs from a little under the
            // top colour to a little over the bottom one.
            EXPECT_GT(topLeft.r, 150.0f);
            EXPECT_LT(topLeft.b, 105.0f);
            EXPECT_GT(bottomLeft.b, 150.0f);
            EXPECT_LT(bottomLeft.r, 105.0f);
            EXPECT_LT(topLeft.g + bottomLeft.g, 6.0f) << "the camera's colour shows through the sky";
        }
        if (viewport.x > 0)
        {
            // Halfway up a bar: the middle of the gradient, in shade.
            unsigned char bar[4] = {};
            glReadPixels(1, viewport.height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bar);
            EXPECT_LT(Distance(Color(bar[0], bar[1], bar[2]), Color(70.0f, 0.0f, 70.0f)), 12.0f);
        }
        host.Close();
    }
}

// What stands behind the shapes is kept as a picture between frames: a frame put together from
// it is the frame that draws the sky again, in a tall window and a letterboxed wide one, while the
// camera climbs (the sky rides with it, so the picture holds) and after the level's colours change
// (the picture is made again).
TEST(OffscreenRender, AFrameOnTheKeptSkyPictureIsTheFrameDrawnAfresh)
{
    KeepGlDriverLoaded();
    for (const int windowWidth : {90, 400})
    {
        SCOPED_TRACE(windowWidth);
        World world;
        GameObject* cameraObject = world.CreateGameObject("Camera");
        cameraObject->GetTransform().SetEulerAngles(Vector3(20.0f, 0.0f, 0.0f));
        Camera* camera = cameraObject->AddComponent<Camera>();
        camera->SetBackgroundColor(Color(0.0f, 1.0f, 0.0f));
        auto material = std::make_shared<Material>("gradient", "Sky");
        material->SetColor(Material::TopColorProperty, Color(0.80f, 0.78f, 1.0f));
        material->SetColor(Material::BottomColorProperty, Color(1.0f, 0.87f, 0.90f));
        GameObject* sky = world.CreateGameObject("Sky", &cameraObject->GetTransform());
        sky->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 80.0f));
        sky->GetTransform().SetLocalScale(Vector3(120.0f, 120.0f, 1.0f));
        sky->AddComponent<MeshFilter>()->SetSharedMesh(MeshFactory::Quad(1.0f, 1.0f));
        sky->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        GameObject* ball = world.CreateGameObject("Ball");
        ball->GetTransform().SetLocalPosition(Vector3(0.5f, -1.0f, 10.0f));
        ball->AddComponent<MeshFilter>()->SetSharedMesh(MeshFactory::Sphere(2.0f, 12, 16));
        ball->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("lit", "Ball"));

        DesktopHost host;
        DesktopHostConfig config = OffscreenConfig();
        config.width = windowWidth;
        config.height = 160;
        ASSERT_TRUE(host.Open(world, config)) << host.Error();
        ASSERT_EQ(host.GetWindow().Samples(), 0) << "the picture is only kept for one sample a pixel";
        const int width = host.GetWindow().DrawableWidth();
        const int height = host.GetWindow().DrawableHeight();
        auto frame = [&](bool kept)
        {
            host.Renderer().KeepSkyPicture(kept);
            host.Redraw();
            std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            return rgba;
        };
        const struct
        {
            const char* step;
            std::function<void()> change;
            bool madeAgain;
            int meshes;
        } steps[] = {
            {"the first frame", [] {}, true, 1},
            {"the camera far up the column",
             [&]
             {
                 cameraObject->GetTransform().SetPosition(Vector3(0.0f, 1234.567f, -3.21f));
                 ball->GetTransform().SetPosition(Vector3(0.5f, 1233.567f, 6.79f));
             },
             false, 1},
            {"the next level's colours",
             [&] { material->SetColor(Material::TopColorProperty, Color(0.3f, 0.9f, 0.6f)); }, true, 1},
            // Nothing to look through: the bars and the clear, no gradient placed by a camera.
            {"no camera", [&] { camera->SetEnabled(false); }, true, 0},
        };
        for (const auto& s : steps)
        {
            SCOPED_TRACE(s.step);
            s.change();
            const std::vector<unsigned char> kept = frame(true);
            EXPECT_EQ(host.Renderer().LastStats().skyPictureMade, s.madeAgain);
            const std::vector<unsigned char> fresh = frame(false);
            EXPECT_FALSE(host.Renderer().LastStats().skyPictureMade);
            ASSERT_EQ(host.Renderer().LastStats().meshes, s.meshes);
            ASSERT_EQ(kept.size(), fresh.size());
            int largest = 0;
            size_t changed = 0;
            for (size_t i = 0; i < kept.size(); i += 4)
            {
                int most = 0;
                for (size_t c = 0; c < 3; ++c)
                {
                    most = std::max(most, std::abs(static_cast<int>(kept[i + c]) - static_cast<int>(fresh[i + c])));
                }
                largest = std::max(largest, most);
                changed += most > 0 ? 1 : 0;
            }
            // Mesa rounds a few pixels of the dithered gradient a level apart when it draws into
            // a buffer of the window's layout rather than into the window (and so the flat clear
            // colour of a column cut out of a wide window); anything more is a wrong picture.
            EXPECT_LE(largest, 1);
            if (s.meshes > 0)
            {
                EXPECT_LE(changed, kept.size() / 4 / 200) << "more than one pixel in 200 differs";
            }
        }
        host.Close();
    }
}

// Under a full-screen ad only the bars around the column are drawn: in the colours of the level
// last drawn, with nothing of the scene inside the column and the state left for the interface.
TEST(OffscreenRender, ACoveredFrameDrawsTheBarsAndNothingOfTheScene)
{
    KeepGlDriverLoaded();
    World world;
    GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->AddComponent<Camera>()->SetBackgroundColor(Color(0.0f, 1.0f, 0.0f));
    auto material = std::make_shared<Material>("gradient", "Sky");
    material->SetColor("_TopColor", Color(1.0f, 0.0f, 0.0f));
    material->SetColor("_TopBottom", Color(0.0f, 0.0f, 1.0f));
    GameObject* sky = world.CreateGameObject("Sky", &cameraObject->GetTransform());
    sky->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 80.0f));
    sky->GetTransform().SetLocalScale(Vector3(120.0f, 120.0f, 1.0f));
    sky->AddComponent<MeshFilter>()->SetSharedMesh(MeshFactory::Quad(1.0f, 1.0f));
    sky->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    GameObject* box = world.CreateGameObject("Box");
    box->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 10.0f));
    box->AddComponent<MeshFilter>()->SetSharedMesh(MeshFactory::Sphere(2.0f, 12, 16));
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("lit", "Box"));

    DesktopHost host;
    DesktopHostConfig config = OffscreenConfig();
    config.width = 400;
    config.height = 160;
    ASSERT_TRUE(host.Open(world, config)) << host.Error();
    world.Step(1.0f / 60.0f);
    ASSERT_GT(host.Renderer().LastStats().meshes, 0);
    const GameViewport viewport = host.GetWindow().Viewport();
    ASSERT_GT(viewport.x, 0);
    auto pixel = [](int x, int y)
    {
        unsigned char p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Color(p[0], p[1], p[2]);
    };
    const Color barDrawn = pixel(1, viewport.height / 2);

    host.DrawCovered();
    EXPECT_EQ(host.Renderer().LastStats().meshes, 0);
    EXPECT_LT(Distance(pixel(1, viewport.height / 2), barDrawn), 2.0f) << "the bars changed colour";
    // The column holds the bars' shade too, not the sky, the box or the camera's colour.
    EXPECT_LT(Distance(pixel(viewport.x + viewport.width / 2, viewport.height / 2), barDrawn), 3.0f);
    GLint scissor[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    EXPECT_EQ(scissor[0], viewport.x);
    EXPECT_EQ(scissor[2], viewport.width);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    host.Close();
}

// Two meshes that meet at the same depth: the one drawn second keeps the pixel, so which goes
// first must not hang on where their uploads happen to lie in memory. The second run uploads
// the same two meshes a frame apart, the later one into blocks freed below the first (where the
// allocator hands them back), and must draw the very same picture.
TEST(OffscreenRender, MeshesMeetingAtOneDepthDrawTheSameWhereverTheirUploadsLie)
{
    KeepGlDriverLoaded();
    auto centrePixel = [](bool secondLater)
    {
        World world;
        GameObject* cameraObject = world.CreateGameObject("Camera");
        cameraObject->AddComponent<Camera>()->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f));
        std::vector<GameObject*> balls;
        for (const Color& colour : {Color(1.0f, 0.1f, 0.1f), Color(0.1f, 0.1f, 1.0f)})
        {
            GameObject* ball = world.CreateGameObject("Ball");
            ball->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 10.0f));
            ball->AddComponent<MeshFilter>()->SetSharedMesh(MeshFactory::Sphere(2.0f, 12, 16));
            auto material = std::make_shared<Material>("lit", "Ball");
            material->SetColor(Material::MainColorProperty, colour);
            ball->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
            balls.push_back(ball);
        }
        DesktopHost host;
        DesktopHostConfig config = OffscreenConfig();
        config.width = 64;
        config.height = 64;
        if (!host.Open(world, config))
        {
            ADD_FAILURE() << host.Error();
            return Color();
        }
        if (secondLater)
        {
            balls[1]->SetActive(false);
            std::vector<std::unique_ptr<char[]>> below;
            for (std::size_t size = 16; size <= 512; size += 8)
            {
                for (int i = 0; i < 4; ++i)
                {
                    below.push_back(std::make_unique<char[]>(size));
                }
            }
            world.Step(1.0f / 60.0f);
            below.clear();
            balls[1]->SetActive(true);
        }
        world.Step(1.0f / 60.0f);
        unsigned char p[4] = {};
        glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        host.Close();
        return Color(p[0], p[1], p[2]);
    };
    const Color together = centrePixel(false);
    const Color apart = centrePixel(true);
    // Uploaded second, the blue ball is drawn last and keeps the pixel in both runs.
    EXPECT_GT(together.b, 100.0f) << "the blue ball was not drawn over the red one";
    EXPECT_LT(together.r, together.b);
    EXPECT_LT(Distance(together, apart), 1.0f) << "the other ball won the pixel";
}

// A level's screenshot is read into a pixel buffer and the frame goes on: the picture is taken
// from it a band of rows a frame and reaches its file only once every band is in (or at the
// finish), and it is the picture of the frame it was asked in, not of what was drawn since. The
// read leaves the scissor and the framebuffers as they were for what the frame draws next.
TEST(OffscreenRender, AScreenshotReadInTheBackgroundIsThePictureOfItsFrame)
{
    KeepGlDriverLoaded();
    TempFolder folder;
    World world;
    GameObject* cameraObject = world.CreateGameObject("Camera");
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor(Color(0.2f, 0.6f, 0.9f));
    GameObject* ball = world.CreateGameObject("Ball");
    ball->GetTransform().SetLocalPosition(Vector3(0.0f, 0.0f, 10.0f));
    ball->AddComponent<MeshFilter>()->SetSharedMesh(MeshFactory::Sphere(2.0f, 12, 16));
    ball->AddComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("lit", "Ball"));
    const auto fileBytes = [](const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), {});
    };

    DesktopHost host;
    ASSERT_TRUE(host.Open(world, OffscreenConfig())) << host.Error();
    const GameViewport& viewport = host.Capture().Viewport();
    const int bandRows = GlScreenCapture::BandPixels / viewport.width;
    ASSERT_LT(bandRows * 2, viewport.height) << "the test's screen is read in one or two bands";

    // Two shots in a row, the second after the ball moved: the second picture holds the second
    // frame only, nothing of the first.
    for (int shot = 0; shot < 2; ++shot)
    {
        const std::string path = folder.File("shot" + std::to_string(shot) + ".png");
        ball->GetTransform().SetLocalPosition(Vector3(shot == 0 ? -1.0f : 1.5f, 0.5f, 10.0f));
        world.Step(1.0f / 60.0f);
        Image expected;
        ASSERT_TRUE(host.Capture().Capture(expected));
        glEnable(GL_SCISSOR_TEST);
        ASSERT_TRUE(host.Capture().CaptureToPng(path)) << host.Capture().LastError();
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        GLint drawBinding = -1;
        GLint readBinding = -1;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
        EXPECT_EQ(drawBinding, 0);
        EXPECT_EQ(readBinding, 0);
        glDisable(GL_SCISSOR_TEST);
        EXPECT_FALSE(std::filesystem::exists(path)) << "the frame waited for the read-back";

        // The next frames draw something else while the bands are read. The first shot is cut
        // short: what is left is read at the finish.
        camera->SetBackgroundColor(Color(0.9f, 0.1f, 0.1f * static_cast<float>(shot)));
        const int bands = shot == 0 ? 1 : (viewport.height + bandRows - 1) / bandRows;
        for (int band = 0; band < bands; ++band)
        {
            EXPECT_TRUE(host.Capture().Reading()) << "shot " << shot << ", band " << band;
            host.Capture().Poll();
            world.Step(1.0f / 60.0f);
        }
        EXPECT_EQ(host.Capture().Reading(), shot == 0);
        ASSERT_TRUE(host.Capture().FinishWrites()) << host.Capture().LastError();
        EXPECT_FALSE(host.Capture().Reading());
        EXPECT_EQ(fileBytes(path), PngWriter::Encode(expected)) << "shot " << shot;
        camera->SetBackgroundColor(Color(0.2f, 0.6f, 0.9f));
    }
    host.Close();
}

// Particles share the sprites' program: still round soft dots in their own colour, lighter
// in the middle, and nothing around them.
TEST(OffscreenRender, ParticlesAreSoftDotsInTheirColour)
{
    KeepGlDriverLoaded();
    World world;
    GameObject* cameraObject = world.CreateGameObject("Camera");
    cameraObject->AddComponent<Camera>()->SetBackgroundColor(Color(0.0f, 0.0f, 0.0f));
    GameObject* effect = world.CreateGameObject("Effect");
    effect->GetTransform().SetPosition(Vector3(0.0f, 0.0f, 10.0f));
    ParticleSystemSettings settings;
    settings.burstCount = 1;
    settings.startSpeedMin = settings.startSpeedMax = 0.0f;
    settings.startSizeMin = settings.startSizeMax = 4.0f;
    settings.startColors = {Color(1.0f, 0.0f, 0.0f)};
    settings.lifetime = 100.0f;
    settings.duration = 100.0f;
    settings.fadeOut = false;
    effect->AddComponent<ParticleSystem>(settings)->Play();

    DesktopHost host;
    DesktopHostConfig config = OffscreenConfig();
    config.width = 90;
    config.height = 160;
    ASSERT_TRUE(host.Open(world, config)) << host.Error();
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(host.Renderer().LastStats().particles, 1);
    Image image;
    ASSERT_TRUE(host.Capture().Capture(image));
    auto at = [&](int x, int y)
    {
        const std::uint8_t* p =
            image.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
        return Color(p[0], p[1], p[2]);
    };
    const int cx = image.width / 2;
    const int cy = image.height / 2;
    const Color centre = at(cx, cy);
    EXPECT_GT(centre.r, 240.0f);
    EXPECT_GT(centre.g, 40.0f) << "no lighter core";
    EXPECT_LT(centre.g, 140.0f);
    // Red all round, fading outward, and the camera's black well outside.
    float last = 256.0f;
    for (int dx = 0; dx < 40; dx += 8)
    {
        const Color c = at(cx + dx, cy);
        EXPECT_LE(c.r, last + 1.0f) << dx;
        EXPECT_LT(c.b, 130.0f) << dx;
        last = c.r;
    }
    EXPECT_LT(at(2, 2).r, 3.0f);
    host.Close();
}

// On a CPU rasteriser four samples a pixel cost most of a frame; left to choose, the window
// goes without them, and gets them when asked.
TEST(OffscreenRender, ASoftwareRendererGetsOneSampleAPixelUnlessAskedForFour)
{
    KeepGlDriverLoaded();
    for (const auto& [asked, got] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{4, 4}})
    {
        SCOPED_TRACE(asked);
        Window window;
        Window::Options options;
        options.offscreen = true;
        options.vsync = false;
        options.samples = asked;
        std::string error;
        ASSERT_TRUE(window.Open(options, error)) << error;
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        ASSERT_NE(renderer, nullptr);
        if (std::string(renderer).find("llvmpipe") == std::string::npos)
        {
            GTEST_SKIP() << "not Mesa's software renderer: " << renderer;
        }
        EXPECT_EQ(window.Samples(), got);
        GLint samples = -1;
        glGetIntegerv(GL_SAMPLES, &samples);
        EXPECT_EQ(samples, got);
    }
}

TEST(OffscreenRender, TheShadersAlsoBuildForOpenGlEs)
{
    // The browser build gets the same sources with "#version 300 es" in front.
    KeepGlDriverLoaded();
    Window window;
    Window::Options options;
    options.offscreen = true;
    options.vsync = false;
    options.openGlEs = true;
    std::string error;
    if (!window.Open(options, error))
    {
        GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << error;
    }
    GlShaders shaders;
    ASSERT_TRUE(shaders.Build(true, error)) << error;
    for (int i = 0; i < static_cast<int>(GlProgram::Count); ++i)
    {
        EXPECT_NE(shaders.Id(static_cast<GlProgram>(i)), 0u) << GlShaders::Name(static_cast<GlProgram>(i));
    }
}

// Programs are built together and asked about afterwards; one that does not build still comes
// back as one line naming it and the stage at fault, and takes the others in its call with it.
TEST(OffscreenRender, AProgramThatDoesNotBuildIsOneLineNamingItsStage)
{
    KeepGlDriverLoaded();
    Window window;
    Window::Options options;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    ASSERT_TRUE(window.Open(options, error)) << error;
    const std::string vertex =
        "layout(location = 0) in vec2 aPosition;\nout vec3 vColor;\n"
        "void main() { vColor = vec3(aPosition, 0.0); gl_Position = vec4(aPosition, 0.0, 1.0); }\n";
    const std::string fragment =
        "in vec3 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vec4(vColor, 1.0); }\n";
    const GlShaders::Source good{"good", vertex, fragment};
    const struct
    {
        GlShaders::Source broken;
        const char* expectedStart;
    } cases[] = {
        {{"plain", vertex, fragment}, nullptr},
        {{"spilt", "void main() { gl_Position = vec4(undeclared); }\n", fragment}, "spilt vertex shader: "},
        {{"smudged", vertex, "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0) +; }\n"},
         "smudged fragment shader: "},
        // Each stage compiles; their in and out disagree, which only the link finds.
        {{"crossed", vertex, "in vec4 vColor;\nout vec4 fragColor;\nvoid main() { fragColor = vColor; }\n"},
         "crossed program: "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.broken.name);
        const GlShaders::Source sources[] = {good, c.broken};
        unsigned ids[2] = {7, 7};
        error.clear();
        const bool built = GlShaders::BuildPrograms(sources, 2, false, ids, error);
        if (c.expectedStart == nullptr)
        {
            ASSERT_TRUE(built) << error;
            for (const unsigned id : ids)
            {
                GLint linked = GL_FALSE;
                glGetProgramiv(id, GL_LINK_STATUS, &linked);
                EXPECT_EQ(linked, GL_TRUE);
                glDeleteProgram(id);
            }
            continue;
        }
        EXPECT_FALSE(built);
        EXPECT_EQ(ids[0], 0u);
        EXPECT_EQ(ids[1], 0u);
        EXPECT_EQ(error.rfind(c.expectedStart, 0), 0u) << error;
        EXPECT_GT(error.size(), std::string(c.expectedStart).size()) << "no reason given";
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(OffscreenRender, NoUsableVideoDriverIsOneClearMessageAndNoFrames)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        GTEST_SKIP() << "an earlier test of this program already chose the video driver";
    }
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    World world;
    DesktopHost host;
    int frames = 0;
    testing::internal::CaptureStderr();
    const int result = host.Run(
        world, OffscreenConfig(), [&](float) { ++frames; }, nullptr, nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (previous != nullptr)
    {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    }
    else
    {
        unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_NE(result, 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("--headless"), std::string::npos) << printed;
    EXPECT_NE(printed.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << printed;
    EXPECT_EQ(world.Services().screenCapture, nullptr);
}

} // namespace
