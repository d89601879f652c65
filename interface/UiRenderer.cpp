/*
 * Collects a world's interface into one batch of quads, brings a shared shape texture up to date
 * for it and draws the result over the current frame with OpenGL. A frame has two halves: Collect
 * lets the builder fill the batch and draws waiting icons into the texture, then Draw sets the GL
 * state and DrawBatch sends the batch. PrepareFrame can run the first half early, and Draw then
 * takes that batch if world and viewport still match. GL objects are made on the first collection
 * that has something to show and live until ReleaseGl. Everything here that touches GL needs the
 * context to be current.
 */
#include "interface/UiRenderer.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "interface/UiGlState.h"
#include "interface/shaders/InterfaceShaders.h"
#include "render/GlApi.h"
#include "render/GlShaders.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

namespace Lumora
{

using namespace Engine;

// Ids that are still 0 are skipped in ReleaseGl, so a renderer whose programs and buffers were
// never made can be destroyed as well.
UiRenderer::~UiRenderer() { ReleaseGl(); }

const std::vector<std::string>& UiRenderer::IconNames()
{
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // stays valid. The order is that of the shader's table, which IconId relies on.
    static const std::vector<std::string> names(std::begin(InterfaceShaders::IconNames),
                                                std::end(InterfaceShaders::IconNames));
    return names;
}

// The number is the place in IconNames plus one, which keeps 0 free for "no icon": the first name
// gives 1, the third gives 3. An empty name and an unknown one both give 0.
int UiRenderer::IconId(std::string_view name)
{
    if (name.empty())
    {
        return 0;
    }
    const std::vector<std::string>& names = IconNames();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        const std::string& icon = names[i];
        // The sizes are compared first because std::equal reads as many letters from `name` as the
        // icon has and would run past the end of a shorter one. The casts to unsigned char are
        // needed since std::tolower is undefined for negative values, which a plain char may hold.
        if (icon.size() == name.size() && std::equal(icon.begin(), icon.end(), name.begin(),
                                                     [](char a, char b) {
                                                         return std::tolower(static_cast<unsigned char>(a)) ==
                                                                std::tolower(static_cast<unsigned char>(b));
                                                     }))
        {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

bool UiRenderer::HasIcon(std::string_view name) { return IconId(name) != 0; }

// GLSL wants its version line ahead of any other code, so the header goes in front of the defines
// that ShaderBody may begin with.
std::string UiRenderer::ShaderText(Shader shader, bool gles) { return GlShaders::Header(gles) + ShaderBody(shader); }

// Puts the switches before the shared source, so that its preprocessor sees them. The two shape
// fragments differ only in SHAPE_ICONS, the two batch fragments only in BATCH_FLAT; a change to
// either source therefore reaches both of its cuts.
std::string UiRenderer::ShaderBody(Shader shader)
{
    std::string text;
    switch (shader)
    {
    case Shader::ShapeVertex:
        text += InterfaceShaders::ShapeVertex;
        break;
    case Shader::ShapeFragment:
        text += "#define SHAPE_ICONS 1\n#define SHAPE_FILL 1\n";
        text += InterfaceShaders::IconDefines;
        text += InterfaceShaders::ShapeFragment;
        break;
    case Shader::ShapeFillFragment:
        text += "#define SHAPE_FILL 1\n";
        text += InterfaceShaders::IconDefines;
        text += InterfaceShaders::ShapeFragment;
        break;
    case Shader::BatchVertex:
        text += InterfaceShaders::BatchVertex;
        break;
    case Shader::BatchFragment:
        text += InterfaceShaders::BatchFragment;
        break;
    case Shader::BatchFlatFragment:
        text += "#define BATCH_FLAT 1\n";
        text += InterfaceShaders::BatchFragment;
        break;
    }
    return text;
}

bool UiRenderer::LoadFonts(const FontFiles& files, std::string& error)
{
    return fonts.Build(files.regular, files.bold, error);
}

// Makes the GL objects once; later calls return at the first test. A failed build leaves its
// message in `problem`, which nothing here clears, so the long compile is not repeated every
// frame. Because glReady is tested first, a problem noted later by UseAnalytic does not stop a
// renderer that is already running.
bool UiRenderer::EnsureGl()
{
    if (glReady)
    {
        return true;
    }
    if (!problem.empty())
    {
        return false;
    }
    // The icon shader is long to compile, the browser's above all: it is made with the batch's,
    // while the game loads, not at the first icon on screen. All are handed to the driver before
    // any is asked whether it built.
    const GlShaders::Source sources[] = {
        {"interface", ShaderBody(Shader::BatchVertex), ShaderBody(Shader::BatchFragment)},
        {"interface shapes", ShaderBody(Shader::ShapeVertex), ShaderBody(Shader::ShapeFragment)},
        {"interface insides", ShaderBody(Shader::BatchVertex), ShaderBody(Shader::BatchFlatFragment)},
    };
    // Filled in the order of `sources`. With only two programs asked for, the third stays 0, and
    // DrawBatch takes a flatProgram of 0 as "not made".
    unsigned ids[3] = {};
    // Without the shortcuts the insides' program is never used.
    if (!GlShaders::BuildPrograms(sources, options.exactShortcuts ? 3 : 2, options.openGlEs, ids, problem))
    {
        ReleaseGl();
        return false;
    }
    batchProgram = ids[0];
    analytic[UiBatchBuilder::IconShape].id = ids[1];
    flatProgram = ids[2];
    LookUpShapeUniforms(analytic[UiBatchBuilder::IconShape]);
    batchViewSize = glGetUniformLocation(batchProgram, "uViewSize");
    batchAtlas = glGetUniformLocation(batchProgram, "uAtlas");
    // A location of -1 is ignored by glUniform calls, so it is a harmless value when there is no
    // such program.
    flatViewSize = flatProgram != 0 ? glGetUniformLocation(flatProgram, "uViewSize") : -1;

    // The four attributes are position, texture place, colour and parameters, with 2, 2, 4 and 4
    // floats. Their numbers 0 to 3 are the locations the batch's vertex shader has to use, and a
    // change to UiVertex must be matched in both tables.
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    const GLint sizes[] = {2, 2, 4, 4};
    const std::size_t offsets[] = {offsetof(UiVertex, x), offsetof(UiVertex, u), offsetof(UiVertex, r),
                                   offsetof(UiVertex, p0)};
    for (BatchBuffers& set : batchBuffers)
    {
        glGenVertexArrays(1, &set.array);
        // The vertex array has to be bound before the rest: it remembers the index buffer bound
        // while it is current, and each attribute pointer remembers the vertex buffer bound at
        // that moment. DrawBatch can then select a whole set by binding its array.
        glBindVertexArray(set.array);
        glGenBuffers(1, &set.vertices);
        glGenBuffers(1, &set.indices);
        glBindBuffer(GL_ARRAY_BUFFER, set.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, set.indices);
        for (GLuint i = 0; i < 4; ++i)
        {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsets[i]));
        }
    }
    batchBufferNext = 0;

    if (options.exactShortcuts)
    {
        // A sampler bound to a texture unit overrides the texture's own filter settings. GL_LINEAR
        // as the shrinking filter reads the full-size level only, with no smaller copies mixed in.
        glGenSamplers(1, &largeTextSampler);
        glSamplerParameteri(largeTextSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(largeTextSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(largeTextSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(largeTextSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // The unit square in triangle strip order: lower left, lower right, upper left, upper right.
    // The shape programs receive the real place and size in uQuad, so this buffer never changes.
    static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &quadArray);
    glBindVertexArray(quadArray);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Unbound so that a later index buffer binding elsewhere does not end up in the square's
    // vertex array.
    glBindVertexArray(0);
    glReady = true;
    return true;
}

// Locations belong to one linked program, so this has to run again after each build. A name the
// compiler dropped gives -1, and setting it then does nothing; that lets both cuts of the shader
// share one struct.
void UiRenderer::LookUpShapeUniforms(ShapeProgram& shape)
{
    shape.viewSize = glGetUniformLocation(shape.id, "uViewSize");
    shape.quad = glGetUniformLocation(shape.id, "uQuad");
    shape.rect = glGetUniformLocation(shape.id, "uRect");
    shape.radius = glGetUniformLocation(shape.id, "uRadius");
    shape.color = glGetUniformLocation(shape.id, "uColor");
    shape.icon = glGetUniformLocation(shape.id, "uIcon");
    shape.fill = glGetUniformLocation(shape.id, "uFill");
    shape.lip = glGetUniformLocation(shape.id, "uLip");
}

// Makes the program for `kind` current, building it first if needed, and sets its view size; the
// caller still has to set the other uniforms. The view size is that of the target being drawn to:
// the shape texture for DrawIconsIntoAtlas, the viewport for DrawAnalytic. The pointer refers to
// an entry of `analytic`, whose contents ReleaseGl resets. Returns null when the build fails.
const UiRenderer::ShapeProgram* UiRenderer::UseAnalytic(AnalyticKind kind, float viewW, float viewH)
{
    ShapeProgram& shape = analytic[kind];
    if (shape.id == 0)
    {
        const Shader fragment = kind == UiBatchBuilder::IconShape ? Shader::ShapeFragment : Shader::ShapeFillFragment;
        std::string why;
        shape.id = GlShaders::BuildProgram("interface shapes", ShaderBody(Shader::ShapeVertex), ShaderBody(fragment),
                                           options.openGlEs, why);
        if (shape.id == 0)
        {
            // The batched shapes still draw; only what needs this program is missing.
            if (problem.empty())
            {
                problem = why;
            }
            return nullptr;
        }
        LookUpShapeUniforms(shape);
    }
    glUseProgram(shape.id);
    glUniform2f(shape.viewSize, viewW, viewH);
    return &shape;
}

// Also cleans up after a half-finished EnsureGl, since each id is tested before it is deleted. All
// ids go back to 0 and glReady to false, so the next collection builds everything anew, unless
// `problem` holds a message, which stays.
void UiRenderer::ReleaseGl()
{
    fonts.ReleaseTexture();
    shapeAtlas.Release();
    for (ShapeProgram& shape : analytic)
    {
        if (shape.id != 0)
        {
            glDeleteProgram(shape.id);
        }
        shape = ShapeProgram{};
    }
    for (GLuint program : {batchProgram, flatProgram})
    {
        if (program != 0)
        {
            glDeleteProgram(program);
        }
    }
    for (BatchBuffers& set : batchBuffers)
    {
        for (GLuint buffer : {set.vertices, set.indices})
        {
            if (buffer != 0)
            {
                glDeleteBuffers(1, &buffer);
            }
        }
        if (set.array != 0)
        {
            glDeleteVertexArrays(1, &set.array);
        }
        set = BatchBuffers{};
    }
    if (quadBuffer != 0)
    {
        glDeleteBuffers(1, &quadBuffer);
    }
    if (quadArray != 0)
    {
        glDeleteVertexArrays(1, &quadArray);
    }
    if (atlasFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &atlasFramebuffer);
    }
    if (largeTextSampler != 0)
    {
        glDeleteSamplers(1, &largeTextSampler);
    }
    largeTextSampler = 0;
    batchProgram = 0;
    flatProgram = 0;
    quadBuffer = 0;
    quadArray = 0;
    atlasFramebuffer = 0;
    // The next framebuffer gets its own completeness check; until then icons may be planned for
    // the texture again.
    atlasUsable = true;
    glReady = false;
}

// Runs the first half of a frame and leaves a finished batch for DrawBatch. EnsureGl comes last in
// the test, so an empty viewport or world screen never starts the shader build.
bool UiRenderer::Collect(World& w, int vpX, int vpY, int vpW, int vpH)
{
    if (vpW <= 0 || vpH <= 0 || w.ScreenWidth() <= 0 || w.ScreenHeight() <= 0 || !EnsureGl())
    {
        return false;
    }
    viewWidth = vpW;
    viewHeight = vpH;
    // Cleared here and not in Draw, so the counts always belong to one frame, whether it was
    // prepared early or not.
    stats = {};
    if (!builder.BeginFrame(w, vpX, vpY, vpW, vpH))
    {
        return false;
    }

    UiGlState saved;
    if (options.keepsGlState)
    {
        saved.Save(options.openGlEs);
    }
    // New corners are uploaded into the shape texture while the frame is collected.
    glActiveTexture(GL_TEXTURE0);
    // Bound before collecting because the uploads go to whatever texture unit 0 holds. The
    // alignment of 4 tells GL that each uploaded row starts at a multiple of four bytes.
    glBindTexture(GL_TEXTURE_2D, shapeAtlas.Texture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    shapeAtlas.NextFrame();
    // atlasUsable turns false once the framebuffer check has failed; from the next frame on the
    // builder is told to keep icons out of the texture.
    builder.SetIconsIntoTexture(options.iconsIntoTexture && atlasUsable);
    builder.SetExactShortcuts(options.exactShortcuts);
    // A false result means the batch could not be completed with the space left. The second pass
    // starts over with an empty texture, and its result is not looked at: what it collected is
    // what gets drawn.
    if (!builder.Collect(false))
    {
        // The texture is full of what earlier screens needed: start it again with this one's.
        shapeAtlas.Reset();
        builder.Collect(true);
    }
    // The draw list has to be finished before DrawBatch reads it. The icons come after collecting,
    // which is what fills the pending list, and before the batch that samples them.
    batch.Finish();
    DrawIconsIntoAtlas();
    // Without keepsGlState, the viewport, scissor and blending set for the icons stay changed, so
    // whatever draws next must set its own, as Draw does.
    if (options.keepsGlState)
    {
        saved.Restore(options.openGlEs);
    }
    return true;
}

void UiRenderer::PrepareFrame(World& w, int vpX, int vpY, int vpW, int vpH)
{
    // Forgotten first, so that a collection that fails cannot leave an older batch marked as
    // ready.
    preparedWorld = nullptr;
    if (Collect(w, vpX, vpY, vpW, vpH))
    {
        preparedWorld = &w;
        preparedViewport = {vpX, vpY, vpW, vpH};
    }
}

// Takes the prepared batch only for the same world object and exactly the same viewport. One
// prepared for 1280 by 720 is collected again if the window is 1280 by 800 by now.
void UiRenderer::Draw(World& w, int vpX, int vpY, int vpW, int vpH)
{
    const bool prepared = preparedWorld == &w && preparedViewport == std::array<int, 4>{vpX, vpY, vpW, vpH};
    // A prepared batch serves one Draw; a second Draw of the same world collects afresh.
    preparedWorld = nullptr;
    if (!prepared && !Collect(w, vpX, vpY, vpW, vpH))
    {
        return;
    }

    UiGlState saved;
    if (options.keepsGlState)
    {
        saved.Save(options.openGlEs);
    }
    glActiveTexture(GL_TEXTURE0);
    glViewport(vpX, vpY, vpW, vpH);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!options.openGlEs)
    {
        // Every shape and letter draws its own soft edge; multisampling them would only multiply
        // the work of a software renderer (OpenGL ES has no such switch).
        glDisable(GL_MULTISAMPLE);
    }
    glEnable(GL_BLEND);
    // For premultiplied colours: the source is added as it is and the background keeps 1 minus the
    // source's alpha. Half-covering red, (0.5, 0, 0, 0.5), over white gives (1, 0.5, 0.5).
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawBatch();

    if (options.keepsGlState)
    {
        saved.Restore(options.openGlEs);
    }
    // Comes after DrawBatch, which still reads the builder's clips and analytic draws.
    builder.EndFrame();
}

// Draws each waiting icon into its own square of the shape texture through a framebuffer, then
// empties the list. Only the framebuffer binding is put back here; the rest of the state is the
// caller's to restore.
void UiRenderer::DrawIconsIntoAtlas()
{
    // The first call comes with the first frame, which is the start-up's anyway: it draws nothing
    // into the texture, so that the driver makes its shader for drawing there now. Under Mesa's
    // software renderer that takes about 10 ms, which would otherwise fall on the first frame
    // that draws an icon there (the title screen's second).
    const bool warmUp = options.iconsIntoTexture && atlasFramebuffer == 0;
    if (builder.PendingIcons().empty() && !warmUp)
    {
        return;
    }
    // With the texture's size as the view size, one unit in the shader is one texel, so entry
    // places can be passed on unchanged.
    const float width = static_cast<float>(shapeAtlas.Width());
    const float height = static_cast<float>(shapeAtlas.Height());
    // The frame may be going to a framebuffer other than the window's, so the one in use is
    // remembered rather than taken to be 0.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (atlasFramebuffer == 0)
    {
        // Asked once: in a browser the question waits for the GPU process.
        glGenFramebuffers(1, &atlasFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, atlasFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, shapeAtlas.Texture(), 0);
        atlasUsable = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, atlasFramebuffer);
    const ShapeProgram* shape = atlasUsable ? UseAnalytic(UiBatchBuilder::IconShape, width, height) : nullptr;
    if (shape != nullptr)
    {
        glViewport(0, 0, shapeAtlas.Width(), shapeAtlas.Height());
        // The shader writes every texel of its square, transparent ones too, so it simply
        // replaces what the entry held: what the screen's blending would give over a cleared
        // entry, without a clear (a clear of part of a texture is a draw of the driver's own, and
        // one more shader for it to make).
        glDisable(GL_BLEND);
        glEnable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(quadArray);
        for (const UiBatchBuilder::PendingIcon& pending : builder.PendingIcons())
        {
            const UiShapeAtlas::Icon& e = pending.entry;
            const float x = static_cast<float>(e.x);
            const float y = static_cast<float>(e.y);
            const float s = static_cast<float>(e.size);
            // Keeps the drawing inside this entry, so neighbouring icons and corners are
            // untouched.
            glScissor(e.x, e.y, e.size, e.size);
            glUniform4f(shape->quad, x, y, s, s);
            // The icon is placed by its centre, given relative to the entry's corner, and by its
            // side length. An entry at x 64 with a centreX of 16 puts the centre at texel 80.
            glUniform4f(shape->rect, x + e.centreX, y + e.centreY, e.side, e.side);
            glUniform1f(shape->radius, 0.0f);
            glUniform1f(shape->lip, 0.0f);
            glUniform1i(shape->icon, pending.icon);
            const float ink = UiBatchBuilder::IconInkScale(pending.icon);
            // A grey without the image's own colour: the batch multiplies the texture by the
            // colour of each quad.
            glUniform4f(shape->color, ink, ink, ink, 1.0f);
            glUniform4f(shape->fill, 0.0f, 1.0f, 0.0f, 1.0f);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        // The early return above took every other empty case, so an empty list here means the
        // warm-up.
        if (builder.PendingIcons().empty())
        {
            // Warming up: an empty scissor box, so not one texel changes.
            glScissor(0, 0, 0, 0);
            glUniform1i(shape->icon, InterfaceShaders::UiIcon::Coin);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Cleared even when no program was available, so the entries are not carried into the next
    // frame.
    builder.PendingIcons().clear();
}

// Draws one shape in its place in the order, with its own program and vertex array, and leaves
// both bound; DrawBatch has to bring its own back afterwards. Without the program the shape is
// skipped and not counted.
void UiRenderer::DrawAnalytic(std::size_t index)
{
    const UiBatchBuilder::AnalyticDraw& d = builder.AnalyticDraws()[index];
    const ShapeProgram* shape = UseAnalytic(d.kind, static_cast<float>(viewWidth), static_cast<float>(viewHeight));
    if (shape == nullptr)
    {
        return;
    }
    glBindVertexArray(quadArray);
    glUniform4f(shape->quad, d.quad.x, d.quad.y, d.quad.width, d.quad.height);
    glUniform4f(shape->rect, d.rect[0], d.rect[1], d.rect[2], d.rect[3]);
    glUniform1f(shape->radius, d.radius);
    glUniform1f(shape->lip, d.lip);
    glUniform1i(shape->icon, d.icon);
    glUniform4f(shape->color, d.color[0], d.color[1], d.color[2], d.color[3]);
    glUniform4f(shape->fill, d.fill[0], d.fill[1], d.fill[2], d.fill[3]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++stats.drawCalls;
    ++stats.quads;
}

// Uploads the batch and walks its draws in order, which must be kept because later shapes blend
// over earlier ones. It relies on Draw having enabled blending and made texture unit 0 active.
void UiRenderer::DrawBatch()
{
    const std::vector<UiBatch::Draw>& draws = batch.Draws();
    if (draws.empty())
    {
        return;
    }
    // The sets are used in the order 0, 1, 2, 0, so a set is filled again only after the other two
    // have been. Frames without draws return above and do not use up a set.
    const BatchBuffers& set = batchBuffers[static_cast<std::size_t>(batchBufferNext)];
    batchBufferNext = (batchBufferNext + 1) % BatchBufferSets;
    const GLuint batchArray = set.array;
    glBindVertexArray(batchArray);
    glBindBuffer(GL_ARRAY_BUFFER, set.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(UiVertex)),
                 batch.Vertices().data(), GL_STREAM_DRAW);
    // Goes to this set's index buffer, which came with the vertex array bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Indices().size() * sizeof(std::uint32_t)),
                 batch.Indices().data(), GL_STREAM_DRAW);
    stats.quads += static_cast<int>(batch.QuadCount());

    const float viewW = static_cast<float>(viewWidth);
    const float viewH = static_cast<float>(viewHeight);
    // Uniforms are kept per program, so setting them once here lasts through all the switches in
    // the loop. The batch program is made current last, to agree with the starting value of
    // `program` below.
    if (flatProgram != 0)
    {
        glUseProgram(flatProgram);
        glUniform2f(flatViewSize, viewW, viewH);
    }
    glUseProgram(batchProgram);
    glUniform2f(batchViewSize, viewW, viewH);
    glUniform1i(batchAtlas, 0);
    const GLuint fontTexture = fonts.IsBuilt() ? fonts.Texture() : 0;
    const GLuint shapeTexture = shapeAtlas.Texture();

    // What is set, so a draw changes only what differs from the one before. After an analytic
    // draw the program and the vertex array are its own (0 here).
    GLuint program = batchProgram;
    GLuint texture = 0;
    // Needed because 0 is also a real value: without a font the wanted texture is 0, which would
    // otherwise look as if it were bound already.
    bool textureKnown = false;
    bool blending = true;
    GLuint sampler = 0;
    // No clip has this number, so the first draw always sets or switches off the scissor, which
    // DrawIconsIntoAtlas may have left on.
    int clip = -1;
    std::size_t analyticIndex = 0;
    for (const UiBatch::Draw& draw : draws)
    {
        // Taken before the analytic shapes branch off, so they are cut by the same boxes as the
        // batched quads. Clip 0 means uncut.
        const int drawClip = UiBatchBuilder::ClipOfKey(draw.key);
        if (drawClip != clip)
        {
            if (drawClip == 0)
            {
                glDisable(GL_SCISSOR_TEST);
            }
            else
            {
                const std::array<int, 4>& box = builder.Clips()[static_cast<std::size_t>(drawClip)];
                glEnable(GL_SCISSOR_TEST);
                glScissor(box[0], box[1], box[2], box[3]);
            }
            clip = drawClip;
        }
        // A negative key marks the place of an analytic shape, found by its group. Both lists run
        // in rising group order, so the index only moves forward: with shapes in groups 2 and 5, a
        // draw of group 5 steps over the first and takes the second. If no shape has the group,
        // nothing is drawn.
        if (draw.key < 0)
        {
            while (analyticIndex < builder.AnalyticDraws().size() &&
                   builder.AnalyticDraws()[analyticIndex].group < draw.group)
            {
                ++analyticIndex;
            }
            if (analyticIndex < builder.AnalyticDraws().size() &&
                builder.AnalyticDraws()[analyticIndex].group == draw.group)
            {
                // Analytic shapes blend, whatever the draw before them was.
                if (!blending)
                {
                    glEnable(GL_BLEND);
                    blending = true;
                }
                DrawAnalytic(analyticIndex);
                program = 0;
            }
            continue;
        }
        const UiBatchBuilder::DrawKind kind = UiBatchBuilder::KindOfKey(draw.key);
        const bool flat = kind == UiBatchBuilder::DrawKind::Flat || kind == UiBatchBuilder::DrawKind::OpaqueFlat;
        // flatProgram exists only with exactShortcuts, the same option Collect hands to the
        // builder. The two must stay in step, or a flat draw would have no program to run.
        const GLuint wanted = flat ? flatProgram : batchProgram;
        if (wanted != program)
        {
            // Only an analytic draw leaves 0 here, and it also changed the vertex array, so that
            // is bound again along with the program.
            if (program == 0)
            {
                glBindVertexArray(batchArray);
            }
            glUseProgram(wanted);
            program = wanted;
        }
        // Flat quads read no texture, so the texture and sampler stay as they are and what is
        // remembered about them remains true.
        if (!flat)
        {
            const bool largeText = kind == UiBatchBuilder::DrawKind::LargeText;
            const GLuint source = kind == UiBatchBuilder::DrawKind::Text || largeText ? fontTexture : shapeTexture;
            if (!textureKnown || source != texture)
            {
                glBindTexture(GL_TEXTURE_2D, source);
                texture = source;
                textureKnown = true;
            }
            // Sampler 0 means the texture's own settings. largeTextSampler is itself 0 when the
            // shortcuts are off, and large text is then read like any other.
            const GLuint wantedSampler = largeText ? largeTextSampler : 0;
            if (wantedSampler != sampler)
            {
                glBindSampler(0, wantedSampler);
                sampler = wantedSampler;
            }
        }
        // Opaque insides are drawn without blending, which a software renderer pays for by
        // reading back every pixel.
        const bool blend = kind != UiBatchBuilder::DrawKind::Opaque && kind != UiBatchBuilder::DrawKind::OpaqueFlat;
        if (blend != blending)
        {
            if (blend)
            {
                glEnable(GL_BLEND);
            }
            else
            {
                glDisable(GL_BLEND);
            }
            blending = blend;
        }
        // With an index buffer bound, the last argument is an offset in bytes: a firstIndex of 12
        // starts at byte 48.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(draw.firstIndex * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        // A quad is two triangles and so six indices: 36 indices count as 6 quads.
        const int quads = static_cast<int>(draw.indexCount / 6);
        if (flat)
        {
            stats.untexturedQuads += quads;
        }
        if (kind == UiBatchBuilder::DrawKind::LargeText)
        {
            stats.fullSizeLetterQuads += quads;
        }
    }
    if (sampler != 0)
    {
        // The rest of the frame reads textures by their own settings.
        glBindSampler(0, 0);
    }
}

} // namespace Lumora
