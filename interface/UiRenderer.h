#pragma once

#include "engine/Color.h"
#include "engine/RectTransform.h"
#include "interface/FontAtlas.h"
#include "interface/FontLocator.h"
#include "interface/UiBatch.h"
#include "interface/UiBatchBuilder.h"
#include "interface/UiRendererOptions.h"
#include "interface/UiShapeAtlas.h"

#include <array>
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

namespace Lumora
{

// Draws the user interface of a world with OpenGL, over whatever the frame already holds.
//
// The whole interface of a frame is one vertex array, drawn in as few calls as its order allows
// (see UiBatch). Rounded panels and buttons, with the soft shadow of plain panels and the darker
// lip of buttons that make the flat colours of the layouts read as a finished casual game, are
// nine pieces sampled from corners worked out once (see UiShapeAtlas); their light from above,
// the lip and the cut of a filled bar are in the corners' colours. Vector icons, named by the
// sprite (see IconNames), are drawn by a fragment shader: on the desktop once into the same
// texture at the size they are shown, once they keep still, and sampled after that; in a browser
// in their place. So per pixel a shape costs one texture read, and the inside of a box, where
// the coverage is full, none (see UiRendererOptions::exactShortcuts).
// Texts come from a distance-field font atlas. A held button shrinks a little with everything on
// it; scroll views cut their content with the scissor. What the shape texture cannot hold (a
// radial fill, a cut icon) is drawn by the icon shader in its place in the order.
//
// The shaders are written once and compiled as GLSL 3.30 core on the desktop and GLSL ES 3.00
// in a browser. Colours are blended premultiplied throughout.
class UiRenderer
{
  public:
    explicit UiRenderer(const UiRendererOptions& platform = {}) : options(platform) {}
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
    // Does the part of the next Draw of `world` into the same viewport that changes the shape
    // texture: the frame's batch is collected, new corners are uploaded and new icons drawn into
    // the texture. Called before anything of the frame is drawn into the window, it keeps a
    // software renderer from cutting the window's drawing in two at the interface and waiting for
    // the first part before it can go on; the pictures are the same either way. A Draw of another
    // world or viewport collects its own batch as before.
    void PrepareFrame(Engine::World& world, int vpX, int vpY, int vpW, int vpH);

    // What the last Draw sent to GL, for the benchmarks.
    struct Stats
    {
        int drawCalls = 0;
        int quads = 0;
        // Of the quads, those drawn without the texture, and the letters (and their shadows) read
        // from the font atlas's full size only.
        int untexturedQuads = 0;
        int fullSizeLetterQuads = 0;
    };
    const Stats& LastStats() const { return stats; }

    // False after the shaders failed to build; `Problem` then says why.
    bool Usable() const { return problem.empty(); }
    const std::string& Problem() const { return problem; }

    // The sprite names drawn as vector icons (interface/shaders/UiIcons.txt). Any other name is
    // drawn as a plain rectangle of the image's colour, as an image without a sprite is.
    static const std::vector<std::string>& IconNames();
    static bool HasIcon(std::string_view name);
    // The shader's number for an icon name (case does not matter); 0 for a plain rectangle.
    static int IconId(std::string_view name);

    // The shaders' text with the version line of desktop GLSL 3.30 core or of GLSL ES 3.00.
    // The analytic shape shader comes in two cuts of one source, each with only the code its
    // images need: a software renderer runs every branch of a shader on every pixel.
    enum class Shader
    {
        ShapeVertex,
        ShapeFragment,     // icons (with fills)
        ShapeFillFragment, // rounded boxes with any fill
        BatchVertex,       // every batched quad, shapes and letters
        BatchFragment,     // the batched shapes (the shape texture times the colour) and letters
        BatchFlatFragment, // the batched insides of boxes, which need no texture
    };
    static std::string ShaderText(Shader shader, bool gles);
    // The same without the version line, which GlShaders::BuildProgram puts in front.
    static std::string ShaderBody(Shader shader);

    // The shape texture, for the tests.
    const UiShapeAtlas& Shapes() const { return shapeAtlas; }

  private:
    bool EnsureGl();
    // Collects the batch of `world` and brings the shape texture up to date for it; false when
    // there is nothing to draw.
    bool Collect(Engine::World& world, int vpX, int vpY, int vpW, int vpH);
    void ReleaseGl();
    void DrawIconsIntoAtlas();
    void DrawBatch();
    void DrawAnalytic(std::size_t index);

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
        int lip = -1;
    };
    // The analytic programs: the icons with fills, drawn into the shape texture or in place, made
    // with the others, and rounded boxes with a radial fill, made when first needed.
    using AnalyticKind = UiBatchBuilder::AnalyticKind;
    const ShapeProgram* UseAnalytic(AnalyticKind kind, float viewW, float viewH);
    static void LookUpShapeUniforms(ShapeProgram& shape);

    FontAtlas fonts;
    std::string problem;
    Stats stats;
    bool glReady = false;

    ShapeProgram analytic[UiBatchBuilder::AnalyticKinds];
    unsigned int batchProgram = 0;
    unsigned int flatProgram = 0;
    UiRendererOptions options;
    // The batch's vertices and indices, each frame in the next of a few sets in turn: a software
    // renderer may still be reading last frame's when this one is filled, and refilling a buffer
    // it reads makes the frame wait for it, while one not drawn from since is simply replaced.
    struct BatchBuffers
    {
        unsigned int array = 0;
        unsigned int vertices = 0;
        unsigned int indices = 0;
    };
    static constexpr int BatchBufferSets = 3;
    std::array<BatchBuffers, BatchBufferSets> batchBuffers{};
    int batchBufferNext = 0;
    // The font atlas read at its full size only, for letters it never shrinks.
    unsigned int largeTextSampler = 0;
    unsigned int quadArray = 0;
    unsigned int quadBuffer = 0;
    unsigned int atlasFramebuffer = 0;
    bool atlasUsable = true;
    int batchViewSize = -1;
    int batchAtlas = -1;
    int flatViewSize = -1;

    UiShapeAtlas shapeAtlas;
    UiBatch batch;

    // This frame's viewport size.
    int viewWidth = 0;
    int viewHeight = 0;
    // What PrepareFrame collected the batch for, until the Draw that takes it.
    const Engine::World* preparedWorld = nullptr;
    std::array<int, 4> preparedViewport{};
    UiBatchBuilder builder{fonts, shapeAtlas, batch};
};

} // namespace Lumora
