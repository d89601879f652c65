// The interface renderer drawn offscreen and read back. In this file:
//   OffscreenGl, UiRendererTest   a hidden GL context and a canvas to draw into
//   boxes, fills, text            rounded corners and bar fills, radial fills, text placement
//   scroll views, buttons, icons  scissored content and faded groups, the held button's shrink,
//                                 every icon, a sample title screen, buttons with labels
//   GL state and platforms        the state left as found, the browser's options, GLSL ES
//   the atlas                     mip chain upload and a bake for a new texture
#include "interface/UiRenderer.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "interface/FontLocator.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

using namespace Engine;
using namespace Lumora;

namespace
{

constexpr int Width = 540;
constexpr int Height = 960;
// The frame the interface is drawn over, as the 3D pass would leave it.
constexpr std::uint8_t Backdrop[3] = {26, 51, 77};

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

// A hidden window's GL 3.3 core context with an offscreen framebuffer of the game's size. SDL's
// offscreen video driver renders without a display.
class OffscreenGl
{
  public:
    bool Open(std::string& why)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
        {
            why = SDL_GetError();
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        window = SDL_CreateWindow("ui", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr)
        {
            why = SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (context == nullptr)
        {
            why = SDL_GetError();
            return false;
        }
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, Width, Height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            why = "the offscreen framebuffer is incomplete";
            return false;
        }
        return true;
    }

    // Frees what the test made. The context and window stay until the process ends: SDL would
    // unload the GL driver with the last window, and what the driver still holds would then
    // show up in the leak checker as the test's own.
    void Close()
    {
        if (context != nullptr)
        {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &colour);
        }
    }

    static void Clear()
    {
        glViewport(0, 0, Width, Height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(Backdrop[0] / 255.0f, Backdrop[1] / 255.0f, Backdrop[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // The framebuffer as a picture, rows from the top.
    static Image Read()
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Width * Height * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        Image image(Width, Height);
        for (int y = 0; y < Height; ++y)
        {
            for (int x = 0; x < Width; ++x)
            {
                for (int c = 0; c < 3; ++c)
                {
                    image.rgb[static_cast<std::size_t>(((Height - 1 - y) * Width + x) * 3 + c)] =
                        rgba[static_cast<std::size_t>((y * Width + x) * 4 + c)];
                }
            }
        }
        return image;
    }

  private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint framebuffer = 0;
    GLuint colour = 0;
};

// The window is 540 x 960, half the reference size: one canvas unit is half a pixel.
class UiRendererTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        gl = new OffscreenGl();
        if (!gl->Open(skipReason))
        {
            skipReason = "no GL 3.3 context: " + skipReason;
            return;
        }
        renderer = new UiRenderer();
        FontFiles files;
        std::string message;
        if (FontLocator::Locate(files, message))
        {
            std::string error;
            EXPECT_TRUE(renderer->LoadFonts(files, error)) << error;
        }
    }
    static void TearDownTestSuite()
    {
        delete renderer;
        renderer = nullptr;
        gl->Close();
        delete gl;
        gl = nullptr;
    }

    void SetUp() override
    {
        if (renderer == nullptr)
        {
            GTEST_SKIP() << skipReason;
        }
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }

    // A rectangle by its lower left corner and size in canvas units, inside `parent`'s.
    RectTransform* Box(GameObject* parent, float x, float y, float w, float h, const std::string& name = "Box")
    {
        GameObject* object = world.CreateGameObject(name, &parent->GetTransform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors({0.0f, 0.0f});
        rect->pivot = {0.0f, 0.0f};
        rect->SetSizeDelta({w, h});
        rect->SetAnchoredPosition({x, y});
        return rect;
    }
    UiImage* Paint(RectTransform* rect, Color color, float cornerRadius = 0.0f, const std::string& sprite = "")
    {
        auto* image = rect->GetGameObject().AddComponent<UiImage>();
        image->color = color;
        image->cornerRadius = cornerRadius;
        image->sprite = sprite;
        return image;
    }
    UiText* Write(RectTransform* rect, const std::string& text, float size, Color color, bool bold = false)
    {
        auto* label = rect->GetGameObject().AddComponent<UiText>();
        label->SetText(text);
        label->fontSize = size;
        label->color = color;
        label->bold = bold;
        return label;
    }

    // Draws the world over the backdrop and reads the result; with LUMORA_UI_SNAPSHOT_DIR set the
    // picture is also kept there as `name`.png for a look.
    Image Render(const std::string& name)
    {
        OffscreenGl::Clear();
        renderer->Draw(world, 0, 0, Width, Height);
        EXPECT_TRUE(renderer->Usable()) << renderer->Problem();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        Image image = OffscreenGl::Read();
        if (const char* folder = std::getenv("LUMORA_UI_SNAPSHOT_DIR"); folder != nullptr && *folder != '\0')
        {
            const std::string path = std::string(folder) + "/" + name + ".png";
            stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3);
        }
        return image;
    }

    // A window pixel (origin lower left).
    static Rgb At(const Image& image, int x, int y)
    {
        const std::size_t i = static_cast<std::size_t>(((Height - 1 - y) * Width + x) * 3);
        return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
    }
    static bool IsBackdrop(const Rgb& c, int tolerance = 3)
    {
        return std::abs(c.r - Backdrop[0]) <= tolerance && std::abs(c.g - Backdrop[1]) <= tolerance &&
               std::abs(c.b - Backdrop[2]) <= tolerance;
    }
    static bool Near(const Rgb& c, int r, int g, int b, int tolerance = 12)
    {
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
    }
    // Window pixels in [x0, x1) x [y0, y1) that differ from the backdrop, and their bounds.
    struct Ink
    {
        int count = 0;
        int minX = 1 << 30;
        int maxX = -1;
        int minY = 1 << 30;
        int maxY = -1;
    };
    static Ink InkIn(const Image& image, int x0, int y0, int x1, int y1)
    {
        Ink ink;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                if (!IsBackdrop(At(image, x, y), 24))
                {
                    ++ink.count;
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxY = std::max(ink.maxY, y);
                }
            }
        }
        return ink;
    }

    static OffscreenGl* gl;
    static UiRenderer* renderer;
    static std::string skipReason;

    World world{[]
                {
                    WorldOptions options;
                    options.screenWidth = Width;
                    options.screenHeight = Height;
                    return options;
                }()};
    GameObject* canvas = nullptr;
};

OffscreenGl* UiRendererTest::gl = nullptr;
UiRenderer* UiRendererTest::renderer = nullptr;
std::string UiRendererTest::skipReason;

TEST_F(UiRendererTest, RoundedCornersAreCutAndFilledBarsShowTheirShare)
{
    // 400 x 200 units with 80 unit corners: 200 x 100 pixels from (50, 50), 40 pixel corners.
    Paint(Box(canvas, 100, 100, 400, 200), Color(1.0f, 0.0f, 0.0f), 80.0f);
    UiImage* bar = Paint(Box(canvas, 100, 600, 800, 100), Color(0.0f, 0.0f, 1.0f));
    bar->fillMethod = UiImage::FillMethod::Horizontal;
    bar->SetFillAmount(0.5f);
    UiImage* right = Paint(Box(canvas, 100, 800, 800, 100), Color(0.0f, 1.0f, 0.0f));
    right->fillMethod = UiImage::FillMethod::Horizontal;
    right->fillOrigin = UiImage::FillOrigin::Right;
    right->SetFillAmount(0.25f);
    UiImage* column = Paint(Box(canvas, 100, 1000, 100, 400), Color(1.0f, 1.0f, 1.0f));
    column->fillMethod = UiImage::FillMethod::Vertical;
    column->SetFillAmount(0.5f);
    UiImage* empty = Paint(Box(canvas, 300, 1000, 100, 100), Color(1.0f, 1.0f, 1.0f));
    empty->fillMethod = UiImage::FillMethod::Vertical;
    empty->SetFillAmount(0.0f);

    const Image image = Render("corners_and_fills");
    // Panel: the middle is red (the light from above shades it by a few per cent), the very
    // corner is the backdrop, the middle of each edge is red.
    EXPECT_TRUE(Near(At(image, 150, 100), 255, 0, 0, 20));
    EXPECT_TRUE(IsBackdrop(At(image, 51, 148), 30)) << "top left corner cut";
    EXPECT_FALSE(IsBackdrop(At(image, 150, 51), 30));
    EXPECT_FALSE(IsBackdrop(At(image, 51, 100), 30));
    // Left-origin bar: pixels 50..450 wide, half shown.
    EXPECT_TRUE(Near(At(image, 100, 325), 0, 0, 255));
    EXPECT_TRUE(Near(At(image, 240, 325), 0, 0, 255));
    EXPECT_TRUE(IsBackdrop(At(image, 260, 325)));
    EXPECT_TRUE(IsBackdrop(At(image, 440, 325)));
    // Right-origin bar: only the last quarter.
    EXPECT_TRUE(IsBackdrop(At(image, 330, 425)));
    EXPECT_TRUE(Near(At(image, 360, 425), 0, 255, 0));
    // Vertical fill from the bottom: 200 pixel column from y 500, lower half.
    EXPECT_TRUE(Near(At(image, 75, 550), 255, 255, 255));
    EXPECT_TRUE(IsBackdrop(At(image, 75, 650)));
    EXPECT_EQ(InkIn(image, 150, 500, 200, 550).count, 0) << "an empty fill draws nothing";
}

TEST_F(UiRendererTest, RadialFillSweepsClockwiseFromItsOrigin)
{
    UiImage* timer = Paint(Box(canvas, 340, 760, 400, 400), Color(1.0f, 1.0f, 1.0f), 0.0f, "circle");
    timer->fillMethod = UiImage::FillMethod::Radial360;
    timer->fillOrigin = UiImage::FillOrigin::Top;
    timer->SetFillAmount(0.25f);
    const Image clockwise = Render("radial_clockwise");
    // Centre (270, 480), radius 100: a quarter from the top clockwise is the upper right.
    EXPECT_FALSE(IsBackdrop(At(clockwise, 310, 520)));
    EXPECT_TRUE(IsBackdrop(At(clockwise, 230, 520)));
    EXPECT_TRUE(IsBackdrop(At(clockwise, 310, 440)));

    timer->fillClockwise = false;
    const Image anticlockwise = Render("radial_anticlockwise");
    EXPECT_TRUE(IsBackdrop(At(anticlockwise, 310, 520)));
    EXPECT_FALSE(IsBackdrop(At(anticlockwise, 230, 520)));
}

TEST_F(UiRendererTest, TextIsDrawnWhereItsAlignmentAndMeasurePutIt)
{
    if (!renderer->Fonts().IsBuilt())
    {
        GTEST_SKIP() << FontLocator::MissingFontMessage();
    }
    // Three rows 800 x 200 units (400 x 100 pixels from x 50), one per alignment.
    const char* const word = "HELLO";
    const float size = 100.0f;
    const float pixels = renderer->Fonts().MeasureWidth(word, FontAtlas::Weight::Regular, size * 0.5f);
    UiText* left = Write(Box(canvas, 100, 1400, 800, 200), word, size, Color::White());
    left->alignment = UiText::Alignment::Left;
    Write(Box(canvas, 100, 1000, 800, 200), word, size, Color::White(), true);
    UiText* right = Write(Box(canvas, 100, 600, 800, 200), word, size, Color::White());
    right->alignment = UiText::Alignment::Right;
    const Image image = Render("text_alignment");

    const Ink l = InkIn(image, 0, 700, Width, 800);
    ASSERT_GT(l.count, 200);
    EXPECT_NEAR(l.minX, 50 + 4, 4) << "the H stands on the left edge, past its side bearing";
    EXPECT_NEAR(l.maxX - l.minX, pixels - 8, 6);
    // Capitals 0.73 em tall, centred on the row's middle (750).
    EXPECT_NEAR(l.maxY - l.minY, 0.73f * 50.0f, 4);
    EXPECT_NEAR((l.maxY + l.minY) * 0.5, 750.0, 5.0);

    const Ink c = InkIn(image, 0, 500, Width, 600);
    ASSERT_GT(c.count, 200);
    EXPECT_NEAR((c.minX + c.maxX) * 0.5, 250.0, 4.0);
    EXPECT_GT(c.maxX - c.minX, l.maxX - l.minX) << "bold is wider";

    const Ink r = InkIn(image, 0, 300, Width, 400);
    ASSERT_GT(r.count, 200);
    EXPECT_NEAR(r.maxX, 450 - 4, 4);
    EXPECT_NEAR(r.maxX - r.minX, l.maxX - l.minX, 2);
}

TEST_F(UiRendererTest, ScrollViewsCutTheirContentAndGroupsFadeIt)
{
    // A 400 x 400 unit view at (100, 100); its content is four times as wide.
    RectTransform* view = Box(canvas, 100, 100, 400, 400, "View");
    auto* scroll = view->GetGameObject().AddComponent<ScrollRect>();
    RectTransform* content = Box(&view->GetGameObject(), 0, 0, 1600, 400, "Content");
    scroll->SetContent(content);
    Paint(Box(&content->GetGameObject(), 0, 0, 1600, 400), Color(1.0f, 1.0f, 0.0f));

    // A white panel at half opacity over black.
    RectTransform* faded = Box(canvas, 100, 1200, 400, 400, "Faded");
    faded->GetGameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Paint(Box(&faded->GetGameObject(), 0, 0, 400, 400), Color::Black());
    Paint(Box(&faded->GetGameObject(), 0, 0, 400, 400), Color::White());

    const Image image = Render("clip_and_group");
    EXPECT_TRUE(Near(At(image, 100, 100), 255, 255, 0));
    EXPECT_TRUE(IsBackdrop(At(image, 260, 100))) << "past the view's right edge";
    EXPECT_TRUE(IsBackdrop(At(image, 500, 100)));
    // Black then white, both at half: half white over a quarter-dark backdrop mix.
    const Rgb mixed = At(image, 150, 700);
    const int expectedR = static_cast<int>(std::lround(0.5 * 255 + 0.5 * (0.5 * Backdrop[0])));
    EXPECT_NEAR(mixed.r, expectedR, 3);
}

TEST_F(UiRendererTest, AHeldButtonShrinksWithItsLabel)
{
    RectTransform* rect = Box(canvas, 140, 760, 800, 400, "Button");
    Paint(rect, Color(0.2f, 0.8f, 0.3f));
    auto* button = rect->GetGameObject().AddComponent<Button>();
    // A white strip along the bottom of the button.
    Paint(Box(&rect->GetGameObject(), 0, 0, 800, 100, "Label"), Color::White());

    // 400 x 200 pixels from (70, 380); the strip is its lowest 50 pixels.
    const Image normal = Render("button_normal");
    EXPECT_TRUE(Near(At(normal, 72, 400), 255, 255, 255));
    EXPECT_TRUE(Near(At(normal, 270, 381), 255, 255, 255));
    EXPECT_FALSE(IsBackdrop(At(normal, 72, 500)));

    world.GetInput().SetPointer(true, 270.0f, 480.0f);
    world.Step(1.0f / 60.0f);
    ASSERT_TRUE(button->IsPressed());
    const Image held = Render("button_pressed");
    // 4 % smaller about the button's centre: 8 pixels off each side, 4 off top and bottom, the
    // strip with it.
    EXPECT_TRUE(IsBackdrop(At(held, 74, 400)));
    EXPECT_TRUE(IsBackdrop(At(held, 74, 500)));
    EXPECT_TRUE(Near(At(held, 82, 400), 255, 255, 255));
    EXPECT_TRUE(IsBackdrop(At(held, 270, 382)));
    EXPECT_TRUE(Near(At(held, 270, 386), 255, 255, 255));
    EXPECT_TRUE(IsBackdrop(At(held, 270, 578)));
    // The pressed tint darkens the face, not the strip.
    EXPECT_LT(At(held, 270, 500).g, At(normal, 270, 500).g - 20);
}

TEST_F(UiRendererTest, EveryIconDrawsInsideItsSquareAndUnknownNamesArePlain)
{
    // Icons in 120 unit (60 pixel) squares, six to a row.
    const std::vector<std::string>& names = UiRenderer::IconNames();
    ASSERT_GE(names.size(), 13u);
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const float x = 60.0f + static_cast<float>(i % 6) * 160.0f;
        const float y = 1700.0f - static_cast<float>(i / 6) * 160.0f;
        Paint(Box(canvas, x, y, 120, 120, names[i]), Color::White(), 0.0f, names[i]);
    }
    Paint(Box(canvas, 60, 200, 120, 120, "Robot"), Color::White(), 0.0f, "Robot");
    // The first frame works every icon out per pixel; the second samples what it drew of them
    // into the shape texture then, and looks the same.
    const Image first = Render("icons_worked_out");
    const int firstCalls = renderer->LastStats().drawCalls;
    const Image image = Render("icons");
    EXPECT_LE(renderer->LastStats().drawCalls, 2);
    EXPECT_GT(firstCalls, static_cast<int>(names.size()));
    int differ = 0;
    int most = 0;
    for (std::size_t i = 0; i < image.rgb.size(); ++i)
    {
        const int d = std::abs(static_cast<int>(image.rgb[i]) - static_cast<int>(first.rgb[i]));
        most = std::max(most, d);
        differ += d > 8 ? 1 : 0;
    }
    // The gear's teeth measure their edge on screen, in blocks of two by two pixels that fall
    // elsewhere in the texture: its edge pixels differ most.
    EXPECT_LE(most, 96) << "an edge pixel off by well under a half";
    EXPECT_LT(differ, 400) << "only a few edge pixels blend differently, not " << differ << " of them";

    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const int x = 30 + static_cast<int>(i % 6) * 80;
        const int y = 850 - static_cast<int>(i / 6) * 80;
        const Ink inside = InkIn(image, x, y, x + 60, y + 60);
        const float share = static_cast<float>(inside.count) / (60.0f * 60.0f);
        EXPECT_GT(share, 0.08f) << names[i];
        EXPECT_LT(share, names[i] == "circle" ? 1.01f : 0.9f) << names[i];
        // Nothing spills into the gap around the square.
        EXPECT_EQ(InkIn(image, x - 6, y - 6, x + 66, y).count + InkIn(image, x - 6, y + 60, x + 66, y + 66).count +
                      InkIn(image, x - 6, y, x, y + 60).count + InkIn(image, x + 60, y, x + 66, y + 60).count,
                  0)
            << names[i];
    }
    EXPECT_EQ(InkIn(image, 30, 100, 90, 160).count, 3600) << "a name without an icon is a plain rectangle";
    EXPECT_TRUE(UiRenderer::HasIcon("Coin"));
    EXPECT_FALSE(UiRenderer::HasIcon("Robot"));
    EXPECT_FALSE(UiRenderer::HasIcon(""));
}

// A title screen made the way the game's screens are: a sky, a coin counter, a title, a bar, a
// settings card of round icon buttons, a held play button and a locked one. Kept as a picture
// with LUMORA_UI_SNAPSHOT_DIR for a look at the whole style.
TEST_F(UiRendererTest, ASampleTitleScreenHasItsShadowsCoinsAndLetters)
{
    const Color white = Color::White();
    const Color ink(0.22f, 0.2f, 0.35f);
    const Color green(0.3f, 0.78f, 0.45f);
    const Color gold(1.0f, 0.78f, 0.2f);
    const Color sky(0.55f, 0.78f, 0.98f);
    Paint(Box(canvas, 0, 0, 1080, 1920), sky);

    RectTransform* pill = Box(canvas, 700, 1760, 340, 100, "CoinPill");
    Paint(pill, Color(0.2f, 0.18f, 0.32f, 0.9f), 50.0f);
    Paint(Box(&pill->GetGameObject(), 10, 10, 80, 80, "Coin"), white, 0.0f, "coin");
    Write(Box(&pill->GetGameObject(), 100, 0, 210, 100), "1,250", 52, white, true)->alignment =
        UiText::Alignment::Right;

    Write(Box(canvas, 0, 1450, 1080, 220), "LUMORA", 190, white, true);
    Write(Box(canvas, 0, 1360, 1080, 90), "Level 12 \xE2\x80\x93 Caf\xC3\xA9", 54, ink);
    Paint(Box(canvas, 190, 1270, 700, 44), Color(0.2f, 0.18f, 0.32f, 0.35f), 22.0f);
    UiImage* progress = Paint(Box(canvas, 190, 1270, 700, 44), gold, 22.0f);
    progress->fillMethod = UiImage::FillMethod::Horizontal;
    progress->SetFillAmount(0.62f);

    RectTransform* card = Box(canvas, 90, 640, 900, 560, "Card");
    Paint(card, white, 48.0f);
    Write(Box(&card->GetGameObject(), 0, 460, 900, 90), "Settings", 64, ink, true);
    const char* const icons[] = {"sound", "music_off", "share", "gear", "home", "star", "gift", "character"};
    const Color colours[] = {
        Color(0.3f, 0.55f, 0.95f),  Color(0.6f, 0.6f, 0.7f), green, ink, Color(1.0f, 0.45f, 0.55f), gold,
        Color(0.45f, 0.35f, 0.85f), Color(1.0f, 0.6f, 0.3f)};
    for (int i = 0; i < 8; ++i)
    {
        RectTransform* round = Box(&card->GetGameObject(), 60.0f + static_cast<float>(i % 4) * 205.0f,
                                   250.0f - static_cast<float>(i / 4) * 200.0f, 170, 170, icons[i]);
        Paint(round, colours[i], 85.0f);
        round->GetGameObject().AddComponent<Button>();
        Paint(Box(&round->GetGameObject(), 40, 40, 90, 90), white, 0.0f, icons[i]);
    }

    RectTransform* play = Box(canvas, 190, 360, 700, 200, "Play");
    Paint(play, green, 100.0f);
    play->GetGameObject().AddComponent<Button>();
    Paint(Box(&play->GetGameObject(), 140, 45, 110, 110), white, 0.0f, "play");
    Write(Box(&play->GetGameObject(), 250, 0, 350, 200), "PLAY", 96, white, true);

    RectTransform* locked = Box(canvas, 190, 170, 330, 140, "Locked");
    Paint(locked, Color(1.0f, 0.45f, 0.55f), 40.0f);
    locked->GetGameObject().AddComponent<Button>()->SetInteractable(false);
    Paint(Box(&locked->GetGameObject(), 30, 30, 80, 80), white, 0.0f, "lock");
    Write(Box(&locked->GetGameObject(), 110, 0, 200, 140), "500", 64, white, true);

    const Vector2 playCentre = play->ScreenRect().Center();
    world.GetInput().SetPointer(true, playCentre.x, playCentre.y);
    world.Step(1.0f / 60.0f);
    const Image image = Render("sample_title_screen");

    // The coin (centre (375, 905), radius 20) is gold on its face whatever its white colour says.
    const Rgb coin = At(image, 375, 891);
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 130);
    EXPECT_LT(coin.b, 140);
    // The card is white inside and casts a shadow below its lower edge (y 320), none far off.
    EXPECT_TRUE(Near(At(image, 270, 460), 255, 255, 255, 16));
    const Rgb under = At(image, 270, 314);
    const Rgb open = At(image, 270, 296);
    EXPECT_LT(under.b, open.b - 10) << "a soft shadow under the card";
    EXPECT_TRUE(Near(open, 140, 199, 250, 8)) << "the sky past the shadow";
    if (renderer->Fonts().IsBuilt())
    {
        // White title letters with a darker shadow below them.
        const Ink title = InkIn(image, 0, 725, Width, 835);
        EXPECT_GT(title.count, 3000);
        EXPECT_TRUE(Near(At(image, 120, 780), 255, 255, 255, 30) || Near(At(image, 121, 780), 255, 255, 255, 30));
    }
}

TEST_F(UiRendererTest, ButtonsWithLabelsAreThreeDrawsAndWhatCoversALabelStaysOnTop)
{
    if (!renderer->Fonts().IsBuilt())
    {
        GTEST_SKIP() << FontLocator::MissingFontMessage();
    }
    // Three buttons in a row, each a panel with its shadow and a label: the panels' solid middles
    // go in one draw (without blending), their edges and shadows in another and all the letters
    // in a third.
    for (int i = 0; i < 3; ++i)
    {
        RectTransform* button = Box(canvas, 60.0f + 340.0f * static_cast<float>(i), 200.0f, 280.0f, 160.0f);
        Paint(button, Color(0.2f, 0.6f, 0.9f), 40.0f);
        Write(Box(&button->GetGameObject(), 0.0f, 0.0f, 280.0f, 160.0f), "GO", 80.0f, Color(0.1f, 0.1f, 0.1f), true);
    }
    const Image row = Render("buttons_in_a_row");
    EXPECT_EQ(renderer->LastStats().drawCalls, 3);
    // A steady screen finds every shape it drew before.
    const int entries = renderer->Shapes().EntryCount();
    EXPECT_GT(entries, 0);
    Render("buttons_in_a_row_again");
    EXPECT_EQ(renderer->Shapes().EntryCount(), entries);

    // A card over the first label: the card must come after the letters, so neither its middle
    // nor its edge can join the panels' draws, and the label does not show through it.
    Paint(Box(canvas, 40.0f, 180.0f, 320.0f, 200.0f), Color(1.0f, 1.0f, 1.0f), 0.0f);
    const Image covered = Render("label_under_a_card");
    EXPECT_EQ(renderer->LastStats().drawCalls, 5);
    int dark = 0;
    for (int y = 100; y < 180; ++y)
    {
        for (int x = 30; x < 180; ++x)
        {
            dark += Near(At(row, x, y), 26, 26, 26, 30) ? 1 : 0;
        }
    }
    ASSERT_GT(dark, 100) << "the first label is there before the card covers it";
    for (int y = 100; y < 180; y += 3)
    {
        for (int x = 30; x < 180; x += 3)
        {
            ASSERT_TRUE(Near(At(covered, x, y), 255, 255, 255, 4)) << x << "," << y;
        }
    }
}

TEST_F(UiRendererTest, TheExactShortcutsDrawTheSamePictureAsThePlainWay)
{
    // Boxes whose insides go without the texture, on fractional pixels, at many radii, see-through
    // and opaque, cut by fills, with a button's lip and under a fade (a shadow that shows beneath);
    // light letters with their shadows just large enough to be read from the atlas's full size,
    // and larger, and dark small ones beside them that still read its smaller copies.
    struct Look
    {
        float x, y, w, h, radius, alpha;
        UiImage::FillMethod fill;
        float amount;
        bool button;
    };
    const Look looks[] = {
        {60.5f, 1500.3f, 420.0f, 300.0f, 60.0f, 1.0f, UiImage::FillMethod::None, 1.0f, false},
        {600.7f, 1500.0f, 300.0f, 200.0f, 0.0f, 1.0f, UiImage::FillMethod::None, 1.0f, false},
        {80.0f, 1230.0f, 560.0f, 121.0f, 60.5f, 0.85f, UiImage::FillMethod::None, 1.0f, false},
        {700.2f, 1200.0f, 300.0f, 150.0f, 0.0f, 0.5f, UiImage::FillMethod::None, 1.0f, false},
        {80.0f, 1000.6f, 200.0f, 100.0f, 3.0f, 1.0f, UiImage::FillMethod::None, 1.0f, false},
        {40.3f, 200.0f, 41.0f, 700.0f, 20.5f, 1.0f, UiImage::FillMethod::Vertical, 0.37f, false},
        {300.0f, 800.4f, 500.0f, 60.0f, 30.0f, 0.7f, UiImage::FillMethod::Horizontal, 0.61f, false},
        {600.0f, 300.0f, 300.0f, 141.0f, 40.0f, 1.0f, UiImage::FillMethod::None, 1.0f, true},
    };
    for (const Look& look : looks)
    {
        RectTransform* rect = Box(canvas, look.x, look.y, look.w, look.h);
        UiImage* image = Paint(rect, Color(0.9f, 0.4f, 0.2f, look.alpha), look.radius);
        image->fillMethod = look.fill;
        image->SetFillAmount(look.amount);
        if (look.button)
        {
            rect->GetGameObject().AddComponent<Button>();
        }
    }
    // A long pill in a scroll view that shows only its middle: the split pieces keep to the
    // view's box.
    RectTransform* view = Box(canvas, 200.0f, 40.0f, 600.0f, 140.0f, "View");
    auto* scroll = view->GetGameObject().AddComponent<ScrollRect>();
    RectTransform* content = Box(&view->GetGameObject(), -300.0f, 0.0f, 1200.0f, 140.0f, "Content");
    scroll->SetContent(content);
    Paint(Box(&content->GetGameObject(), 0.0f, 10.3f, 1200.0f, 120.0f), Color(0.3f, 0.8f, 0.4f, 0.8f), 60.0f);
    RectTransform* faded = Box(canvas, 300.0f, 500.0f, 400.0f, 200.0f, "Faded");
    faded->GetGameObject().AddComponent<CanvasGroup>()->alpha = 0.97f;
    Paint(Box(&faded->GetGameObject(), 0.0f, 0.0f, 400.0f, 200.0f), Color(0.2f, 0.5f, 0.9f), 50.0f);
    const bool letters = renderer->Fonts().IsBuilt();
    if (letters)
    {
        // The canvas is drawn at half size: 124 units are 62 pixels, just over the atlas's 56 and
        // a tenth.
        Write(Box(canvas, 40.3f, 1750.2f, 1000.0f, 160.0f), "LEVEL: 17", 124.0f, Color::White(), true);
        Write(Box(canvas, 20.0f, 1100.6f, 1000.0f, 100.0f), "Quite large", 300.0f, Color(0.95f, 0.9f, 1.0f));
        Write(Box(canvas, 500.0f, 1000.0f, 500.0f, 60.0f), "small print 0123", 40.0f, Color(0.1f, 0.1f, 0.2f));
    }

    const Image shortcut = Render("exact_shortcuts");
    const UiRenderer::Stats drawn = renderer->LastStats();
    // Every box but the small-cornered one and the thin ones has an inside to leave the texture
    // out of, and the pill's long sides, the bar's edges and the large panels' sides are split
    // into an inside and the rest around it (more draws than the plain way's).
    EXPECT_GT(drawn.untexturedQuads, 6);
    if (letters)
    {
        // The two large labels and their shadows: 8 + 10 letters, twice.
        EXPECT_EQ(drawn.fullSizeLetterQuads, 36);
    }

    UiRendererOptions plainly;
    plainly.exactShortcuts = false;
    UiRenderer plain(plainly);
    if (letters)
    {
        FontFiles files;
        std::string message;
        std::string error;
        ASSERT_TRUE(FontLocator::Locate(files, message)) << message;
        ASSERT_TRUE(plain.LoadFonts(files, error)) << error;
    }
    OffscreenGl::Clear();
    plain.Draw(world, 0, 0, Width, Height);
    ASSERT_TRUE(plain.Usable()) << plain.Problem();
    EXPECT_EQ(plain.LastStats().untexturedQuads, 0);
    EXPECT_GT(drawn.drawCalls, plain.LastStats().drawCalls + 4);
    EXPECT_EQ(plain.LastStats().fullSizeLetterQuads, 0);
    const Image reference = OffscreenGl::Read();
    ASSERT_EQ(reference.rgb.size(), shortcut.rgb.size());
    int differing = 0;
    for (std::size_t i = 0; i < reference.rgb.size(); ++i)
    {
        differing += reference.rgb[i] != shortcut.rgb[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << "channels that differ from the picture drawn the plain way";
}

TEST_F(UiRendererTest, LeavesTheGlStateAsItFoundIt)
{
    Paint(Box(canvas, 100, 100, 400, 400), Color::White(), 40.0f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(10, 20, 30, 40);
    // The frame collected ahead puts everything back too, before the Draw that takes it.
    renderer->PrepareFrame(world, 0, 0, Width, Height);
    renderer->Draw(world, 0, 0, Width, Height);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 30);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// The frame collected before the window is drawn into (the 3D scene between) is the picture a
// Draw alone makes, frame after frame while new corners and an icon enter the shape texture; a
// Draw of another world or into another viewport does not take it.
TEST_F(UiRendererTest, APreparedFrameIsTheSamePictureAndServesOnlyItsOwnWorld)
{
    // Sizes no other test uses, so both renderers' textures have them to make.
    Paint(Box(canvas, 100, 100, 500, 300), Color(0.3f, 0.55f, 0.95f), 37.3f);
    Paint(Box(canvas, 650, 120, 260, 260), Color::White(), 0.0f, "star");
    Paint(Box(canvas, 100, 1400, 800, 300), Color(1.0f, 0.45f, 0.55f, 0.8f), 61.7f);
    UiRenderer plain;
    UiRenderer prepared;
    for (int frame = 0; frame < 3; ++frame)
    {
        OffscreenGl::Clear();
        plain.Draw(world, 0, 0, Width, Height);
        const Image expected = OffscreenGl::Read();
        prepared.PrepareFrame(world, 0, 0, Width, Height);
        OffscreenGl::Clear();
        prepared.Draw(world, 0, 0, Width, Height);
        const Image drawn = OffscreenGl::Read();
        ASSERT_TRUE(prepared.Usable()) << prepared.Problem();
        EXPECT_TRUE(drawn.rgb == expected.rgb) << "frame " << frame;
        EXPECT_EQ(prepared.LastStats().drawCalls, plain.LastStats().drawCalls);
    }
    // The icon went into the texture once it kept still.
    EXPECT_EQ(prepared.Shapes().EntryCount(), plain.Shapes().EntryCount());

    World other{[]
                {
                    WorldOptions options;
                    options.screenWidth = Width;
                    options.screenHeight = Height;
                    return options;
                }()};
    GameObject* otherCanvas = other.CreateGameObject("Canvas");
    otherCanvas->AddComponent<RectTransform>();
    otherCanvas->AddComponent<Canvas>();
    GameObject* box = other.CreateGameObject("Box", &otherCanvas->GetTransform());
    auto* rect = box->AddComponent<RectTransform>();
    rect->SetAnchors({0.0f, 0.0f});
    rect->pivot = {0.0f, 0.0f};
    rect->SetSizeDelta({400.0f, 400.0f});
    rect->SetAnchoredPosition({600.0f, 1400.0f});
    box->AddComponent<UiImage>()->color = Color(0.3f, 0.78f, 0.45f);
    prepared.PrepareFrame(world, 0, 0, Width, Height);
    OffscreenGl::Clear();
    prepared.Draw(other, 0, 0, Width, Height);
    const Image otherImage = OffscreenGl::Read();
    EXPECT_TRUE(Near(At(otherImage, 400, 800), 77, 199, 115)) << "the other world's box";
    EXPECT_TRUE(IsBackdrop(At(otherImage, 175, 125))) << "none of the prepared world's panels";

    // Prepared for the whole window, drawn into its left half: collected again for that.
    prepared.PrepareFrame(world, 0, 0, Width, Height);
    OffscreenGl::Clear();
    prepared.Draw(world, 0, 0, Width / 2, Height);
    const Image half = OffscreenGl::Read();
    EXPECT_TRUE(IsBackdrop(At(half, 400, 100))) << "the blue panel drawn at half its width";
    EXPECT_FALSE(IsBackdrop(At(half, 100, 100)));
}

// The browser's renderer: ES shaders, icons worked out per pixel every frame rather than drawn
// once into the shape texture, and no GL state read back.
TEST_F(UiRendererTest, TheBrowsersOptionsWorkIconsOutInPlaceAndReadNoStateBack)
{
    Paint(Box(canvas, 60, 1700, 120, 120, "coin"), Color::White(), 0.0f, "coin");
    Paint(Box(canvas, 220, 1700, 120, 120, "gear"), Color(0.4f, 0.7f, 0.9f, 1.0f), 0.0f, "gear");
    Paint(Box(canvas, 380, 1700, 120, 120, "lock"), Color::White(), 0.0f, "lock");
    Paint(Box(canvas, 100, 100, 400, 400), Color::White(), 40.0f);
    const auto draw = [this](UiRenderer& with)
    {
        OffscreenGl::Clear();
        with.Draw(world, 0, 0, Width, Height);
        EXPECT_TRUE(with.Usable()) << with.Problem();
        return OffscreenGl::Read();
    };
    UiRenderer desktop;
    const Image workedOut = draw(desktop);
    draw(desktop);
    const int sampledCalls = desktop.LastStats().drawCalls;

    UiRenderer browser(UiRendererOptions::Browser());
    draw(browser);
    if (!browser.Usable())
    {
        GTEST_SKIP() << "this driver takes no GLSL ES in a desktop context";
    }
    glEnable(GL_DEPTH_TEST);
    const Image again = draw(browser);
    EXPECT_GE(browser.LastStats().drawCalls, sampledCalls + 2) << "each icon is one draw of its own, every frame";
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST)) << "the pass's own state is left as it set it";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    int most = 0;
    for (std::size_t i = 0; i < again.rgb.size(); ++i)
    {
        most = std::max(most, std::abs(static_cast<int>(again.rgb[i]) - static_cast<int>(workedOut.rgb[i])));
    }
    EXPECT_LE(most, 2) << "the same per-pixel shapes as the desktop's first frame";
    EXPECT_GT(InkIn(again, 30, 850, 90, 910).count, 600) << "the coin is drawn";
}

TEST_F(UiRendererTest, TheShadersAlsoCompileAsGlslEs)
{
    const GLuint probe = glCreateShader(GL_VERTEX_SHADER);
    const char* minimal = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
    glShaderSource(probe, 1, &minimal, nullptr);
    glCompileShader(probe);
    GLint accepted = GL_FALSE;
    glGetShaderiv(probe, GL_COMPILE_STATUS, &accepted);
    glDeleteShader(probe);
    if (accepted != GL_TRUE)
    {
        GTEST_SKIP() << "this driver takes no GLSL ES in a desktop context";
    }
    const std::pair<UiRenderer::Shader, GLenum> shaders[] = {
        {UiRenderer::Shader::ShapeVertex, GL_VERTEX_SHADER},
        {UiRenderer::Shader::ShapeFragment, GL_FRAGMENT_SHADER},
        {UiRenderer::Shader::ShapeFillFragment, GL_FRAGMENT_SHADER},
        {UiRenderer::Shader::BatchVertex, GL_VERTEX_SHADER},
        {UiRenderer::Shader::BatchFragment, GL_FRAGMENT_SHADER},
        {UiRenderer::Shader::BatchFlatFragment, GL_FRAGMENT_SHADER},
    };
    for (const auto& [which, stage] : shaders)
    {
        const std::string text = UiRenderer::ShaderText(which, true);
        const GLuint shader = glCreateShader(stage);
        const char* source = text.c_str();
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        EXPECT_EQ(ok, GL_TRUE) << log;
        glDeleteShader(shader);
    }
}

} // namespace

TEST_F(UiRendererTest, TheAtlasUploadsItsMipChainAndBakesAgainForANewTexture)
{
    FontFiles files;
    std::string message;
    if (!FontLocator::Locate(files, message))
    {
        GTEST_SKIP() << FontLocator::MissingFontMessage();
    }
    FontAtlas atlas;
    std::string error;
    ASSERT_TRUE(atlas.Build(files.regular, files.bold, error)) << error;
    const std::vector<std::uint8_t> texels = atlas.Pixels();
    const int w = atlas.Width();
    const int h = atlas.Height();

    auto level = [](GLuint texture, int index, int width, int height)
    {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, index, GL_RED, GL_UNSIGNED_BYTE, out.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        return out;
    };
    const GLuint first = atlas.Texture();
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(atlas.Pixels().empty()) << "the driver's copy is the only one kept";
    EXPECT_EQ(level(first, 0, w, h), texels);
    // Every level down to one texel is there, each the 2 x 2 average of the one above.
    GLint maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_GE(std::max(w, h) >> maxLevel, 1);
    EXPECT_LT(std::max(w, h) >> maxLevel, 2);
    const std::vector<std::uint8_t> half = level(first, 1, w / 2, h / 2);
    for (int y = 0; y < h / 2; y += 37)
    {
        for (int x = 0; x < w / 2; x += 29)
        {
            const int sum = texels[static_cast<std::size_t>(2 * y * w + 2 * x)] +
                            texels[static_cast<std::size_t>(2 * y * w + 2 * x + 1)] +
                            texels[static_cast<std::size_t>((2 * y + 1) * w + 2 * x)] +
                            texels[static_cast<std::size_t>((2 * y + 1) * w + 2 * x + 1)];
            EXPECT_NEAR(half[static_cast<std::size_t>(y * (w / 2) + x)], sum / 4.0, 1.0) << x << "," << y;
        }
    }
    GLint complete = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, maxLevel, GL_TEXTURE_WIDTH, &complete);
    EXPECT_EQ(complete, 1);

    // A released texture (a new context) is baked and uploaded again, letter for letter.
    atlas.ReleaseTexture();
    const GLuint second = atlas.Texture();
    ASSERT_NE(second, 0u);
    EXPECT_EQ(level(second, 0, w, h), texels);
    glBindTexture(GL_TEXTURE_2D, 0);
}
