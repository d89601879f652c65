#pragma once

#include "engine/Color.h"
#include "engine/RectTransform.h"
#include "interface/FontAtlas.h"
#include "interface/FontLocator.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class GameObject;
class UiImage;
class UiText;
class World;
} // namespace Engine

// Draws the user interface of a world with OpenGL, over whatever the frame already holds.
//
// Every image is drawn by one fragment shader from its rectangle: rounded corners with smooth
// edges, the cut of a filled bar or timer, and, for pictures the game has no file for, a vector
// icon named by the sprite (see IconNames). Plain rounded panels get a soft shadow and buttons a
// darker lip, so the flat colours of the layouts read as a finished casual game. Texts come from
// a distance-field font atlas. A held button shrinks a little with everything on it; scroll views
// cut their content with the scissor.
//
// The shaders are written once and compiled as GLSL 3.30 core on the desktop and GLSL ES 3.00
// in a browser. Colours are blended premultiplied throughout.
class UiRenderer
{
  public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    // Deletes the GL objects: the context they were made in must be current.
    ~UiRenderer();

    // Builds the font atlas from the two files. Without a font the interface is still drawn,
    // only its texts are missing.
    bool LoadFonts(const FontFiles& files, std::string& error);
    // Takes an atlas already built (on a worker thread, while the window opened).
    void UseFonts(FontAtlas&& atlas) { fonts = std::move(atlas); }
    const FontAtlas& Fonts() const { return fonts; }

    // Draws every canvas of `world` into the viewport (framebuffer pixels, origin at the lower
    // left). The world's screen size is mapped onto the viewport, so a high-density framebuffer
    // larger than the window still gets the whole interface. GL state the pass changes is put
    // back afterwards, except in a browser, where asking for it costs more than the pass.
    void Draw(Engine::World& world, int vpX, int vpY, int vpW, int vpH);

    // What the last Draw sent to GL, for the benchmarks.
    struct Stats
    {
        int drawCalls = 0;
        int quads = 0;
    };
    const Stats& LastStats() const { return stats; }

    // False after the shaders failed to build; `Problem` then says why.
    bool Usable() const { return problem.empty(); }
    const std::string& Problem() const { return problem; }

    // The sprite names drawn as vector icons. Any other name is drawn as a plain rectangle of
    // the image's colour, as an image without a sprite is.
    static const std::vector<std::string>& IconNames();
    static bool HasIcon(std::string_view name);
    // The shader's number for an icon name (case does not matter); 0 for a plain rectangle.
    static int IconId(std::string_view name);

    // The shaders' text with the version line of desktop GLSL 3.30 core or of GLSL ES 3.00.
    // The shape shader comes in four cuts of one source, each with only the code its images
    // need: a software renderer runs every branch of a shader on every pixel, so one shader with
    // all of them made a plain panel pay for two dozen icons.
    enum class Shader
    {
        ShapeVertex,
        ShapeFragment, // icons (with fills)
        ShapePlainFragment,
        ShapeFillFragment,
        ShapeShadowFragment,
        TextVertex,
        TextFragment,
    };
    static std::string ShaderText(Shader shader, bool gles);
    // The same without the version line, which GlShaders::BuildProgram puts in front.
    static std::string ShaderBody(Shader shader);

  private:
    // Where one element lands in the viewport and how the held button's shrink applies to it.
    struct Placement
    {
        Engine::UiRect rect;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };

    bool EnsureGl();
    void ReleaseGl();
    Placement Place(const Engine::GameObject& object, const Engine::UiRect& screenRect) const;
    bool ApplyClip(const Engine::GameObject& object);
    void DrawImage(const Engine::UiImage& image, const Placement& placement);
    void DrawText(const Engine::UiText& text, const Placement& placement);
    void DrawGlyphRun(Engine::Color color, float fieldPerPixel, float softness, float offsetY);
    // The cuts of the shape shader and their uniforms.
    enum ShapeKind
    {
        PlainShape,
        FillShape,
        IconShape,
        ShadowShape,
        ShapeKinds,
    };
    struct ShapeProgram
    {
        unsigned int id = 0;
        int viewSize = -1;
        int quad = -1;
        int rect = -1;
        int radius = -1;
        int color = -1;
        int icon = -1;
        int fill = -1;
        int softness = -1;
        int lip = -1;
    };

    const ShapeProgram& UseShape(ShapeKind kind);
    void DrawShapeQuad(const ShapeProgram& program, const Engine::UiRect& quad);
    Engine::UiRect ToViewport(const Engine::UiRect& screenRect) const;

    FontAtlas fonts;
    std::string problem;
    Stats stats;
    bool glReady = false;

    ShapeProgram shapes[ShapeKinds];
    unsigned int textProgram = 0;
    unsigned int shapeArray = 0;
    unsigned int textArray = 0;
    unsigned int quadBuffer = 0;
    unsigned int textBuffer = 0;

    // Uniform locations of the text program.
    int textViewSize = -1;
    int textOffset = -1;
    int textAtlas = -1;
    int textColor = -1;
    int textFieldPerPixel = -1;
    int textSoftness = -1;

    // This frame's mapping from the world's screen to the viewport.
    Engine::World* world = nullptr;
    int viewX = 0;
    int viewY = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    float toViewX = 1.0f;
    float toViewY = 1.0f;
    float canvasScale = 1.0f;
    const Engine::GameObject* pressed = nullptr;
    Engine::UiRect pressedRect;

    // Kept between frames so a steady screen allocates nothing.
    std::vector<Engine::GameObject*> drawList;
    std::vector<float> glyphVertices;
    std::u32string letters;
};
