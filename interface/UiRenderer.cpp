#include "interface/UiRenderer.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "interface/shaders/InterfaceShaders.h"
#include "render/GlApi.h"
#include "render/GlShaders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <tuple>

using namespace Engine;

namespace
{

// How much a held button shrinks, with everything drawn on it.
constexpr float PressedScale = 0.96f;

constexpr int CircleIcon = InterfaceShaders::UiIcon::Circle;
constexpr int CoinIcon = InterfaceShaders::UiIcon::Coin;
constexpr int BallIcon = InterfaceShaders::UiIcon::Ball;
// The lit ball's highlight is brighter than white before its tint darkens it, so it is kept at
// half strength in the shape texture and doubled again when drawn.
float IconInkScale(int icon) { return icon == BallIcon ? 0.5f : 1.0f; }

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif

bool IsUnder(const GameObject& object, const GameObject& ancestor)
{
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        if (&t->GetGameObject() == &ancestor)
        {
            return true;
        }
    }
    return false;
}

// The GL state the pass changes, when the platform asks for it to be put back (see
// UiRendererOptions::keepsGlState).
struct SavedState
{
    GLint viewport[4] = {};
    GLint scissorBox[4] = {};
    GLboolean depthTest = GL_FALSE;
    GLboolean blend = GL_FALSE;
    GLboolean cullFace = GL_FALSE;
    GLboolean scissorTest = GL_FALSE;
    GLboolean multisample = GL_TRUE;
    GLboolean depthMask = GL_TRUE;
    GLint program = 0;
    GLint vertexArray = 0;
    GLint arrayBuffer = 0;
    GLint texture = 0;
    GLint activeTexture = GL_TEXTURE0;
    GLint blendSrcRgb = GL_ONE;
    GLint blendDstRgb = GL_ZERO;
    GLint blendSrcAlpha = GL_ONE;
    GLint blendDstAlpha = GL_ZERO;

    void Save(bool openGlEs)
    {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        blend = glIsEnabled(GL_BLEND);
        cullFace = glIsEnabled(GL_CULL_FACE);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        if (!openGlEs)
        {
            multisample = glIsEnabled(GL_MULTISAMPLE);
        }
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    }

    static void Set(GLenum capability, GLboolean on)
    {
        if (on == GL_TRUE)
        {
            glEnable(capability);
        }
        else
        {
            glDisable(capability);
        }
    }

    void Restore(bool openGlEs) const
    {
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        Set(GL_DEPTH_TEST, depthTest);
        Set(GL_BLEND, blend);
        Set(GL_CULL_FACE, cullFace);
        Set(GL_SCISSOR_TEST, scissorTest);
        if (!openGlEs)
        {
            Set(GL_MULTISAMPLE, multisample);
        }
        glDepthMask(depthMask);
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
    }
};

float Luminance(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

} // namespace

UiRenderer::~UiRenderer() { ReleaseGl(); }

const std::vector<std::string>& UiRenderer::IconNames()
{
    static const std::vector<std::string> names(std::begin(InterfaceShaders::IconNames),
                                                std::end(InterfaceShaders::IconNames));
    return names;
}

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

std::string UiRenderer::ShaderText(Shader shader, bool gles) { return GlShaders::Header(gles) + ShaderBody(shader); }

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
    case Shader::TextFragment:
        text += InterfaceShaders::TextFragment;
        break;
    }
    return text;
}

bool UiRenderer::LoadFonts(const FontFiles& files, std::string& error)
{
    return fonts.Build(files.regular, files.bold, error);
}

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
    // The icon shader is long to compile, the browser's above all: it is made with the others,
    // while the game loads, not at the first icon on screen. All three are handed to the driver
    // before any is asked whether it built.
    const GlShaders::Source sources[] = {
        {"interface", ShaderBody(Shader::BatchVertex), ShaderBody(Shader::BatchFragment)},
        {"interface text", ShaderBody(Shader::BatchVertex), ShaderBody(Shader::TextFragment)},
        {"interface shapes", ShaderBody(Shader::ShapeVertex), ShaderBody(Shader::ShapeFragment)},
    };
    unsigned ids[3] = {};
    if (!GlShaders::BuildPrograms(sources, 3, options.openGlEs, ids, problem))
    {
        ReleaseGl();
        return false;
    }
    batchProgram = ids[0];
    textProgram = ids[1];
    analytic[IconShape].id = ids[2];
    LookUpShapeUniforms(analytic[IconShape]);
    batchViewSize = glGetUniformLocation(batchProgram, "uViewSize");
    batchAtlas = glGetUniformLocation(batchProgram, "uAtlas");
    textViewSize = glGetUniformLocation(textProgram, "uViewSize");
    textAtlas = glGetUniformLocation(textProgram, "uAtlas");

    glGenVertexArrays(1, &batchArray);
    glBindVertexArray(batchArray);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    const GLint sizes[] = {2, 2, 4, 4};
    const std::size_t offsets[] = {offsetof(UiVertex, x), offsetof(UiVertex, u), offsetof(UiVertex, r),
                                   offsetof(UiVertex, p0)};
    for (GLuint i = 0; i < 4; ++i)
    {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsets[i]));
    }

    static const float corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    glGenVertexArrays(1, &quadArray);
    glBindVertexArray(quadArray);
    glGenBuffers(1, &quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    glReady = true;
    return true;
}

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

const UiRenderer::ShapeProgram* UiRenderer::UseAnalytic(AnalyticKind kind, float viewW, float viewH)
{
    ShapeProgram& shape = analytic[kind];
    if (shape.id == 0)
    {
        const Shader fragment = kind == IconShape ? Shader::ShapeFragment : Shader::ShapeFillFragment;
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
    for (GLuint program : {batchProgram, textProgram})
    {
        if (program != 0)
        {
            glDeleteProgram(program);
        }
    }
    for (GLuint buffer : {vertexBuffer, indexBuffer, quadBuffer})
    {
        if (buffer != 0)
        {
            glDeleteBuffers(1, &buffer);
        }
    }
    for (GLuint array : {batchArray, quadArray})
    {
        if (array != 0)
        {
            glDeleteVertexArrays(1, &array);
        }
    }
    if (atlasFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &atlasFramebuffer);
    }
    batchProgram = textProgram = 0;
    vertexBuffer = indexBuffer = quadBuffer = 0;
    batchArray = quadArray = 0;
    atlasFramebuffer = 0;
    atlasUsable = true;
    glReady = false;
}

UiRect UiRenderer::ToViewport(const UiRect& r) const
{
    return {r.x * toViewX, r.y * toViewY, r.width * toViewX, r.height * toViewY};
}

UiRenderer::Placement UiRenderer::Place(const GameObject& object, const UiRect& screenRect) const
{
    Placement placement;
    placement.rect = ToViewport(screenRect);
    if (pressed != nullptr && IsUnder(object, *pressed))
    {
        // The held button shrinks about its own centre, and what sits on it shrinks with it.
        const Vector2 c = pressedRect.Center();
        UiRect& r = placement.rect;
        r.x = c.x + (r.x - c.x) * PressedScale;
        r.y = c.y + (r.y - c.y) * PressedScale;
        r.width *= PressedScale;
        r.height *= PressedScale;
        placement.scaleX = placement.scaleY = PressedScale;
    }
    return placement;
}

int UiRenderer::ClipOf(const GameObject& object)
{
    UiRect clip;
    if (!ScrollRect::ClipScreenRect(object, clip))
    {
        return 0;
    }
    const UiRect r = ToViewport(clip);
    const int x0 = static_cast<int>(std::floor(r.x + 0.5f));
    const int y0 = static_cast<int>(std::floor(r.y + 0.5f));
    const int x1 = static_cast<int>(std::floor(r.XMax() + 0.5f));
    const int y1 = static_cast<int>(std::floor(r.YMax() + 0.5f));
    if (x1 <= x0 || y1 <= y0)
    {
        return -1;
    }
    const std::array<int, 4> box = {viewX + x0, viewY + y0, x1 - x0, y1 - y0};
    for (std::size_t i = clips.size(); i-- > 1;)
    {
        if (clips[i] == box)
        {
            return static_cast<int>(i);
        }
    }
    clips.push_back(box);
    return static_cast<int>(clips.size() - 1);
}

void UiRenderer::Draw(World& w, int vpX, int vpY, int vpW, int vpH)
{
    if (vpW <= 0 || vpH <= 0 || w.ScreenWidth() <= 0 || w.ScreenHeight() <= 0 || !EnsureGl())
    {
        return;
    }
    world = &w;
    viewX = vpX;
    viewY = vpY;
    viewWidth = vpW;
    viewHeight = vpH;
    toViewX = static_cast<float>(vpW) / static_cast<float>(w.ScreenWidth());
    toViewY = static_cast<float>(vpH) / static_cast<float>(w.ScreenHeight());
    canvasScale = Canvas::ScaleFactorFor(w);
    stats = {};

    Canvas::CollectDrawList(w, drawList);
    if (drawList.empty())
    {
        return;
    }
    pressed = w.Events().CurrentPressed();
    pressedRect = {};
    if (pressed != nullptr)
    {
        if (const auto* rect = pressed->GetComponent<RectTransform>())
        {
            pressedRect = ToViewport(rect->ScreenRect());
        }
        else
        {
            pressed = nullptr;
        }
    }

    SavedState saved;
    if (options.keepsGlState)
    {
        saved.Save(options.openGlEs);
    }
    // New corners are uploaded into the shape texture while the frame is collected.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shapeAtlas.Texture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    shapeAtlas.NextFrame();
    if (!Collect(false))
    {
        // The texture is full of what earlier screens needed: start it again with this one's.
        shapeAtlas.Reset();
        Collect(true);
    }
    batch.Finish();
    DrawIconsIntoAtlas();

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
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    DrawBatch();

    if (options.keepsGlState)
    {
        saved.Restore(options.openGlEs);
    }
    world = nullptr;
    pressed = nullptr;
}

bool UiRenderer::Collect(bool lastTry)
{
    batch.Clear();
    clips.assign(1, {0, 0, 0, 0});
    analyticDraws.clear();
    pendingIcons.clear();
    for (GameObject* object : drawList)
    {
        const auto* rect = object->GetComponent<RectTransform>();
        if (rect == nullptr)
        {
            continue;
        }
        const int clip = ClipOf(*object);
        if (clip < 0)
        {
            continue;
        }
        const Placement placement = Place(*object, rect->ScreenRect());
        if (const auto* image = object->GetComponent<UiImage>(); image != nullptr && image->Enabled())
        {
            if (!AddImage(*image, placement, clip) && !lastTry)
            {
                return false;
            }
        }
        if (const auto* text = object->GetComponent<UiText>(); text != nullptr && text->Enabled())
        {
            AddText(*text, placement, clip);
        }
    }
    return true;
}

namespace
{

// Batch keys: the kind of draw in the lowest digit (base 3), the clip above it.
int ShapeKey(int clip) { return clip * 3; }
int TextKey(int clip) { return clip * 3 + 1; }
// Solid pieces of opaque panels: drawn without blending, which a software renderer pays for by
// reading back every pixel.
int OpaqueKey(int clip) { return clip * 3 + 2; }
int AnalyticKey(int clip) { return -1 - clip; }

UiVertex Corner(float x, float y, float u, float v, const float (&color)[4], float p0 = 0.0f, float p1 = 0.0f,
                float p2 = 0.0f, float p3 = 0.0f)
{
    UiVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.u = u;
    vertex.v = v;
    vertex.r = color[0];
    vertex.g = color[1];
    vertex.b = color[2];
    vertex.a = color[3];
    vertex.p0 = p0;
    vertex.p1 = p1;
    vertex.p2 = p2;
    vertex.p3 = p3;
    return vertex;
}

// Up to a dozen positions along one axis of a box, kept sorted and without repeats.
struct Stops
{
    float at[12] = {};
    int count = 0;

    void Add(float value)
    {
        if (count < 12)
        {
            at[count++] = value;
        }
    }

    // Sorts them and keeps those inside [low, high], with the two ends added.
    void Finish(float low, float high)
    {
        Add(low);
        Add(high);
        std::sort(at, at + count);
        int kept = 0;
        for (int i = 0; i < count; ++i)
        {
            if (at[i] >= low && at[i] <= high && (kept == 0 || at[i] > at[kept - 1]))
            {
                at[kept++] = at[i];
            }
        }
        count = kept;
    }
};

} // namespace

struct UiRenderer::BoxLook
{
    float cx = 0.0f;
    float cy = 0.0f;
    float hx = 0.0f;
    float hy = 0.0f;
    float radius = 0.0f;
    UiShapeAtlas::Profile profile = UiShapeAtlas::Profile::Edge;
    float reach = 0.5f;
    Color tint;
    float alpha = 1.0f;
    // Light from above and the lip's height, in pixels (0 for none).
    bool lit = false;
    float lip = 0.0f;
    UiImage::FillMethod method = UiImage::FillMethod::None;
    float amount = 1.0f;
    UiImage::FillOrigin origin = UiImage::FillOrigin::Left;
    // A rectangle that something opaque will cover, left out (a panel over its own shadow).
    bool holed = false;
    UiRect hole;
};

bool UiRenderer::AddBox(const BoxLook& look, int clip, bool solidPart)
{
    UiShapeAtlas::Corner corner;
    if (!shapeAtlas.FindCorner(look.profile, look.radius, look.reach, corner))
    {
        return false;
    }
    const float r = corner.radius;
    const float e = corner.reach;
    const float lowX = look.cx - look.hx;
    const float lowY = look.cy - look.hy;

    // The pieces: the corners, the edges and the middle, cut again where the lip's and the
    // fill's one pixel steps run, so every colour between the cuts is a straight blend.
    Stops xs;
    Stops ys;
    float minX = look.cx - look.hx - e;
    float maxX = look.cx + look.hx + e;
    float minY = look.cy - look.hy - e;
    float maxY = look.cy + look.hy + e;
    for (auto [stops, c, h] : {std::tuple{&xs, look.cx, look.hx}, std::tuple{&ys, look.cy, look.hy}})
    {
        const float middle = h - r + corner.low;
        if (middle > 0.0f)
        {
            stops->Add(c - middle);
            stops->Add(c + middle);
        }
        else
        {
            stops->Add(c);
        }
    }
    if (look.holed)
    {
        xs.Add(look.hole.x);
        xs.Add(look.hole.XMax());
        ys.Add(look.hole.y);
        ys.Add(look.hole.YMax());
    }
    // The largest rectangle inside the solid part: its corners stay inside the rounded corners by
    // more than the soft edge. An opaque box draws it without blending.
    const bool opaque = look.profile == UiShapeAtlas::Profile::Edge && look.alpha >= 1.0f;
    const float inset = r * (1.0f - 0.70710678f) + 1.5f;
    const float solidX = look.hx - inset;
    const float solidY = look.hy - inset;
    if (opaque && solidX > 0.0f && solidY > 0.0f)
    {
        xs.Add(look.cx - solidX);
        xs.Add(look.cx + solidX);
        ys.Add(look.cy - solidY);
        ys.Add(look.cy + solidY);
    }
    if (look.lip > 0.0f)
    {
        ys.Add(lowY + look.lip - 0.5f);
        ys.Add(lowY + look.lip + 0.5f);
    }
    // Where the fill ends, and which side of it shows.
    float cut = 0.0f;
    bool fromHigh = false;
    const bool horizontal = look.method == UiImage::FillMethod::Horizontal;
    const bool vertical = look.method == UiImage::FillMethod::Vertical;
    if (horizontal || vertical)
    {
        const float low = horizontal ? lowX : lowY;
        const float size = 2.0f * (horizontal ? look.hx : look.hy);
        fromHigh = look.origin == (horizontal ? UiImage::FillOrigin::Right : UiImage::FillOrigin::Top);
        cut = fromHigh ? low + size * (1.0f - look.amount) : low + size * look.amount;
        Stops& stops = horizontal ? xs : ys;
        stops.Add(cut - 0.5f);
        stops.Add(cut + 0.5f);
        float& lo = horizontal ? minX : minY;
        float& hi = horizontal ? maxX : maxY;
        if (fromHigh)
        {
            lo = std::max(lo, cut - 0.5f);
        }
        else
        {
            hi = std::min(hi, cut + 0.5f);
        }
        if (hi <= lo)
        {
            return true;
        }
    }
    xs.Finish(minX, maxX);
    ys.Finish(minY, maxY);

    float scale = 0.0f;
    float offset = 0.0f;
    UiShapeAtlas::CoverageOfTexel(look.profile, e, scale, offset);
    const float soft = look.profile == UiShapeAtlas::Profile::Soft ? 1.0f : 0.0f;
    const float invWidth = 1.0f / static_cast<float>(shapeAtlas.Width());
    const float invHeight = 1.0f / static_cast<float>(shapeAtlas.Height());
    auto texel = [&](float along, float c, float h, int origin, float inv)
    {
        const float q = std::max(std::fabs(along - c) - (h - r), corner.low);
        return (static_cast<float>(origin) + q - corner.start) * inv;
    };
    auto shade = [&](float x, float y, float(&out)[4])
    {
        float share = 1.0f;
        if (horizontal || vertical)
        {
            const float along = horizontal ? x : y;
            share = std::clamp(fromHigh ? along - cut + 0.5f : cut - along + 0.5f, 0.0f, 1.0f);
        }
        float light = 1.0f;
        if (look.lit)
        {
            const float t = std::clamp((y - look.cy) / std::max(look.hy, 1.0f) * 0.5f + 0.5f, 0.0f, 1.0f);
            light *= 0.95f + (1.045f - 0.95f) * t;
        }
        if (look.lip > 0.0f)
        {
            const float t = std::clamp(look.lip - (y - lowY) + 0.5f, 0.0f, 1.0f);
            light *= 1.0f + (0.8f - 1.0f) * t;
        }
        const float a = look.alpha * share;
        out[0] = std::min(look.tint.r * light, 1.0f) * a;
        out[1] = std::min(look.tint.g * light, 1.0f) * a;
        out[2] = std::min(look.tint.b * light, 1.0f) * a;
        out[3] = a;
    };

    float us[12];
    float vs[12];
    for (int i = 0; i < xs.count; ++i)
    {
        us[i] = texel(xs.at[i], look.cx, look.hx, corner.x, invWidth);
    }
    for (int j = 0; j < ys.count; ++j)
    {
        vs[j] = texel(ys.at[j], look.cy, look.hy, corner.y, invHeight);
    }
    auto solid = [&](int i, int j)
    {
        return opaque && std::fabs(xs.at[i] - look.cx) <= solidX + 1e-3f &&
               std::fabs(xs.at[i + 1] - look.cx) <= solidX + 1e-3f && std::fabs(ys.at[j] - look.cy) <= solidY + 1e-3f &&
               std::fabs(ys.at[j + 1] - look.cy) <= solidY + 1e-3f;
    };
    if (solidPart && !(opaque && solidX > 0.0f && solidY > 0.0f))
    {
        return true;
    }
    const UiRect bounds =
        solidPart ? UiRect{look.cx - solidX, look.cy - solidY, 2.0f * solidX, 2.0f * solidY}
                  : UiRect{xs.at[0], ys.at[0], xs.at[xs.count - 1] - xs.at[0], ys.at[ys.count - 1] - ys.at[0]};
    {
        const bool middle = solidPart;
        batch.Begin(middle ? OpaqueKey(clip) : ShapeKey(clip), bounds);
        float below[12][4];
        float above[12][4];
        for (int i = 0; i < xs.count; ++i)
        {
            shade(xs.at[i], ys.at[0], below[i]);
        }
        for (int j = 0; j + 1 < ys.count; ++j)
        {
            for (int i = 0; i < xs.count; ++i)
            {
                shade(xs.at[i], ys.at[j + 1], above[i]);
            }
            for (int i = 0; i + 1 < xs.count; ++i)
            {
                if (below[i][3] <= 0.0f && below[i + 1][3] <= 0.0f && above[i][3] <= 0.0f && above[i + 1][3] <= 0.0f)
                {
                    continue;
                }
                if (look.holed && xs.at[i] >= look.hole.x && xs.at[i + 1] <= look.hole.XMax() &&
                    ys.at[j] >= look.hole.y && ys.at[j + 1] <= look.hole.YMax())
                {
                    continue;
                }
                const bool inside = solid(i, j) && below[i][3] >= 1.0f && below[i + 1][3] >= 1.0f &&
                                    above[i][3] >= 1.0f && above[i + 1][3] >= 1.0f;
                if (inside != middle)
                {
                    continue;
                }
                const UiVertex quad[4] = {
                    Corner(xs.at[i], ys.at[j], us[i], vs[j], below[i], scale, offset, soft, 1.0f),
                    Corner(xs.at[i + 1], ys.at[j], us[i + 1], vs[j], below[i + 1], scale, offset, soft, 1.0f),
                    Corner(xs.at[i + 1], ys.at[j + 1], us[i + 1], vs[j + 1], above[i + 1], scale, offset, soft, 1.0f),
                    Corner(xs.at[i], ys.at[j + 1], us[i], vs[j + 1], above[i], scale, offset, soft, 1.0f)};
                batch.Quad(quad);
            }
            std::copy(&above[0][0], &above[0][0] + 12 * 4, &below[0][0]);
        }
        batch.End();
    }
    return true;
}

bool UiRenderer::AddImage(const UiImage& image, const Placement& placement, int clip)
{
    const Color color = image.FinalColor();
    const UiRect& r = placement.rect;
    const UiImage::FillMethod method = image.fillMethod;
    if (color.a <= 0.002f || r.width <= 0.0f || r.height <= 0.0f ||
        (method != UiImage::FillMethod::None && image.FillAmount() <= 0.0f))
    {
        return true;
    }
    const int icon = IconId(image.ActiveSprite());
    const Vector2 own = RectTransform::CanvasScaleOf(image.GetTransform());
    // Window pixels per canvas unit of this image, after its own scale and the press.
    const float unit = canvasScale * std::min(std::fabs(own.x) * toViewX * placement.scaleX,
                                              std::fabs(own.y) * toViewY * placement.scaleY);
    const float halfW = r.width * 0.5f;
    const float halfH = r.height * 0.5f;
    float radius = std::clamp(image.cornerRadius * unit, 0.0f, std::min(halfW, halfH));
    if (icon == CircleIcon)
    {
        radius = std::min(halfW, halfH);
    }
    const bool plainShape = icon <= CircleIcon;
    const bool whole = method == UiImage::FillMethod::None;

    if (!plainShape || method == UiImage::FillMethod::Radial360)
    {
        // A cut icon or a radial fill is worked out per pixel, in its place in the order.
        AnalyticDraw draw;
        draw.kind = plainShape ? FillShape : IconShape;
        draw.quad = {r.x - 1.0f, r.y - 1.0f, r.width + 2.0f, r.height + 2.0f};
        draw.rect[0] = r.x + halfW;
        draw.rect[1] = r.y + halfH;
        draw.rect[2] = halfW;
        draw.rect[3] = halfH;
        draw.radius = radius;
        draw.icon = icon;
        draw.color[0] = color.r;
        draw.color[1] = color.g;
        draw.color[2] = color.b;
        draw.color[3] = color.a;
        draw.fill[0] = static_cast<float>(method);
        draw.fill[1] = image.FillAmount();
        draw.fill[2] = static_cast<float>(image.fillOrigin);
        draw.fill[3] = image.fillClockwise ? 1.0f : 0.0f;
        if (options.iconsIntoTexture && !plainShape && whole && atlasUsable)
        {
            // A whole icon is drawn once into the shape texture at this size and then sampled.
            const float side = std::max(std::min(halfW, halfH), 0.5f);
            const float cx = r.x + halfW;
            const float cy = r.y + halfH;
            UiShapeAtlas::Icon entry;
            const UiShapeAtlas::Lookup found =
                shapeAtlas.FindIcon(icon, side, cx - std::floor(cx), cy - std::floor(cy), entry);
            if (found == UiShapeAtlas::Lookup::Full)
            {
                return false;
            }
            if (found == UiShapeAtlas::Lookup::NotSteady)
            {
                // Moving or growing: worked out per pixel in its place, as a cut icon is.
                draw.group = batch.NextGroup();
                batch.Begin(AnalyticKey(clip), draw.quad);
                batch.End();
                analyticDraws.push_back(draw);
                return true;
            }
            if (entry.fresh)
            {
                pendingIcons.push_back({icon, entry});
            }
            // The coin keeps its own gold: a tint only darkens it, as a pressed or disabled look
            // does.
            const float grey = std::max({color.r, color.g, color.b});
            const float k = color.a / IconInkScale(icon);
            const float tint[4] = {(icon == CoinIcon ? grey : color.r) * k, (icon == CoinIcon ? grey : color.g) * k,
                                   (icon == CoinIcon ? grey : color.b) * k, color.a};
            const float x0 = cx - entry.centreX;
            const float y0 = cy - entry.centreY;
            const float size = static_cast<float>(entry.size);
            const float invWidth = 1.0f / static_cast<float>(shapeAtlas.Width());
            const float invHeight = 1.0f / static_cast<float>(shapeAtlas.Height());
            const float u0 = static_cast<float>(entry.x) * invWidth;
            const float v0 = static_cast<float>(entry.y) * invHeight;
            const float u1 = (static_cast<float>(entry.x) + size) * invWidth;
            const float v1 = (static_cast<float>(entry.y) + size) * invHeight;
            batch.Begin(ShapeKey(clip), {x0, y0, size, size});
            const UiVertex quad[4] = {Corner(x0, y0, u0, v0, tint), Corner(x0 + size, y0, u1, v0, tint),
                                      Corner(x0 + size, y0 + size, u1, v1, tint), Corner(x0, y0 + size, u0, v1, tint)};
            batch.Quad(quad);
            batch.End();
            return true;
        }
        draw.group = batch.NextGroup();
        batch.Begin(AnalyticKey(clip), draw.quad);
        batch.End();
        analyticDraws.push_back(draw);
        return true;
    }

    BoxLook look;
    look.cx = r.x + halfW;
    look.cy = r.y + halfH;
    look.hx = halfW;
    look.hy = halfH;
    look.radius = radius;
    look.tint = color;
    look.alpha = color.a;
    look.lit = radius > 0.0f;
    if (whole && radius > 0.0f)
    {
        const auto* button = image.GetGameObject().GetComponent<Button>();
        if (button != nullptr && button->Enabled() && button->TargetGraphic() == &image)
        {
            look.lip = std::min(r.height * 0.09f, 10.0f * unit);
        }
    }
    look.method = method;
    look.amount = image.FillAmount();
    look.origin = image.fillOrigin;
    // The solid middle of an opaque panel goes first: its shadow leaves that part out, so the
    // two share no pixel, and all the panels' middles can then be one draw.
    if (!AddBox(look, clip, true))
    {
        return false;
    }

    // Solid rounded panels and buttons float a little above what lies behind them.
    if (whole && radius > 0.0f && image.color.a >= 0.95f && std::min(r.width, r.height) >= 40.0f * unit)
    {
        const float softness = std::clamp(std::min(r.width, r.height) * 0.06f, 4.0f * unit, 22.0f * unit);
        BoxLook shadow;
        shadow.cx = r.x + halfW;
        shadow.cy = r.y + halfH - softness * 0.45f;
        shadow.hx = halfW;
        shadow.hy = halfH;
        shadow.radius = radius;
        shadow.profile = UiShapeAtlas::Profile::Soft;
        shadow.reach = softness;
        shadow.tint = Color(0.0f, 0.0f, 0.0f, 1.0f);
        shadow.alpha = 0.24f * color.a;
        if (color.a >= 1.0f)
        {
            // Under the opaque middle of the panel the shadow would never show: a software
            // renderer would still blend every one of those pixels.
            const float inset = radius * (1.0f - 0.70710678f) + 1.5f;
            const float inX = halfW - inset;
            const float inY = halfH - inset;
            shadow.holed = inX > 0.0f && inY > 0.0f;
            shadow.hole = {r.x + halfW - inX, r.y + halfH - inY, 2.0f * inX, 2.0f * inY};
        }
        if (!AddBox(shadow, clip, false))
        {
            return false;
        }
    }
    return AddBox(look, clip, false);
}

void UiRenderer::AddText(const UiText& text, const Placement& placement, int clip)
{
    if (!fonts.IsBuilt() || text.Text().empty())
    {
        return;
    }
    const Color color = text.FinalColor();
    if (color.a <= 0.002f)
    {
        return;
    }
    const FontAtlas::Weight weight = text.bold ? FontAtlas::Weight::Bold : FontAtlas::Weight::Regular;
    const Vector2 own = RectTransform::CanvasScaleOf(text.GetTransform());
    const float sizeX = text.fontSize * canvasScale * std::fabs(own.x) * toViewX * placement.scaleX;
    const float sizeY = text.fontSize * canvasScale * std::fabs(own.y) * toViewY * placement.scaleY;
    if (sizeX < 1.0f || sizeY < 1.0f)
    {
        return;
    }

    FontAtlas::DecodeUtf8(text.Text(), letters);
    const int lines = 1 + static_cast<int>(std::count(letters.begin(), letters.end(), U'\n'));
    const UiRect& r = placement.rect;
    const float top = r.y + r.height * 0.5f + fonts.BlockHeight(lines, weight, sizeY) * 0.5f;
    const float ascent = fonts.Ascent(weight) * sizeY;
    const float lineHeight = fonts.LineHeight(weight) * sizeY;
    const float fieldPerPixel = FontAtlas::FieldSlope() * FontAtlas::BakeEmPixels / sizeY;
    const float ink[4] = {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    // Each letter's box holds the whole reach of its distance field; beyond a texel short of the
    // reach (the box is rounded out to whole texels) and three pixels past the outline (a
    // shadow's letter is grown and softened by two) no pixel is drawn, so the box is cut to that.
    const float reach = static_cast<float>(FontAtlas::FieldReach - 1) / FontAtlas::BakeEmPixels;
    const float trimX = std::max(0.0f, reach - 3.0f / sizeX);
    const float trimY = std::max(0.0f, reach - 3.0f / sizeY);

    glyphQuads.clear();
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    std::size_t start = 0;
    for (int line = 0; line < lines; ++line)
    {
        std::size_t end = letters.find(U'\n', start);
        if (end == std::u32string::npos)
        {
            end = letters.size();
        }
        const std::u32string_view run = std::u32string_view(letters).substr(start, end - start);
        const float width = fonts.LineWidth(run, weight, sizeX);
        float x = r.x;
        if (text.alignment == UiText::Alignment::Center)
        {
            x = r.x + (r.width - width) * 0.5f;
        }
        else if (text.alignment == UiText::Alignment::Right)
        {
            x = r.XMax() - width;
        }
        // Whole pixels for the pen and the baseline keep stems and rows as sharp as they can be.
        float pen = std::round(x);
        const float baseline = std::round(top - ascent - static_cast<float>(line) * lineHeight);
        for (std::size_t i = 0; i < run.size(); ++i)
        {
            const FontGlyph& g = fonts.Glyph(weight, run[i]);
            if (g.visible)
            {
                // Less the margin of the field where even a shadow's letter shows nothing.
                const float tx = std::min(trimX, (g.x1 - g.x0) * 0.45f);
                const float ty = std::min(trimY, (g.y1 - g.y0) * 0.45f);
                const float du = (g.u1 - g.u0) / std::max(g.x1 - g.x0, 1e-6f) * tx;
                const float dv = (g.v1 - g.v0) / std::max(g.y1 - g.y0, 1e-6f) * ty;
                const float x0 = pen + (g.x0 + tx) * sizeX;
                const float x1 = pen + (g.x1 - tx) * sizeX;
                const float y0 = baseline + (g.y0 + ty) * sizeY;
                const float y1 = baseline + (g.y1 - ty) * sizeY;
                const float u0 = g.u0 + du;
                const float u1 = g.u1 - du;
                // v runs down the atlas while y runs up the screen.
                const float vTop = g.v0 + dv;
                const float vBottom = g.v1 - dv;
                if (glyphQuads.empty())
                {
                    minX = x0;
                    minY = y0;
                    maxX = x1;
                    maxY = y1;
                }
                minX = std::min(minX, x0);
                minY = std::min(minY, y0);
                maxX = std::max(maxX, x1);
                maxY = std::max(maxY, y1);
                glyphQuads.push_back(Corner(x0, y0, u0, vBottom, ink, fieldPerPixel));
                glyphQuads.push_back(Corner(x1, y0, u1, vBottom, ink, fieldPerPixel));
                glyphQuads.push_back(Corner(x1, y1, u1, vTop, ink, fieldPerPixel));
                glyphQuads.push_back(Corner(x0, y1, u0, vTop, ink, fieldPerPixel));
            }
            pen += g.advance * sizeX;
            if (i + 1 < run.size())
            {
                pen += fonts.Kerning(weight, run[i], run[i + 1]) * sizeX;
            }
        }
        start = end + 1;
    }
    if (glyphQuads.empty())
    {
        return;
    }

    // Light letters get a soft shadow so they stay readable on bright buttons and skies.
    const bool shadowed = Luminance(color) > 0.7f;
    const float drop = shadowed ? -std::max(1.0f, sizeY * 0.05f) : 0.0f;
    batch.Begin(TextKey(clip), {minX, minY + drop, maxX - minX, maxY - minY - drop});
    if (shadowed)
    {
        const float shade = 0.28f * color.a;
        for (std::size_t q = 0; q < glyphQuads.size(); q += 4)
        {
            UiVertex quad[4];
            for (int c = 0; c < 4; ++c)
            {
                quad[c] = glyphQuads[q + static_cast<std::size_t>(c)];
                quad[c].y += drop;
                quad[c].r = quad[c].g = quad[c].b = 0.0f;
                quad[c].a = shade;
                quad[c].p1 = 1.5f;
            }
            batch.Quad(quad);
        }
    }
    for (std::size_t q = 0; q < glyphQuads.size(); q += 4)
    {
        const UiVertex quad[4] = {glyphQuads[q], glyphQuads[q + 1], glyphQuads[q + 2], glyphQuads[q + 3]};
        batch.Quad(quad);
    }
    batch.End();
}

void UiRenderer::DrawIconsIntoAtlas()
{
    // The first call comes with the first frame, which is the start-up's anyway: it draws nothing
    // into the texture, so that the driver makes its shader for drawing there now. Under Mesa's
    // software renderer that takes about 10 ms, which would otherwise fall on the first frame
    // that draws an icon there (the title screen's second).
    const bool warmUp = options.iconsIntoTexture && atlasFramebuffer == 0;
    if (pendingIcons.empty() && !warmUp)
    {
        return;
    }
    const float width = static_cast<float>(shapeAtlas.Width());
    const float height = static_cast<float>(shapeAtlas.Height());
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
    const ShapeProgram* shape = atlasUsable ? UseAnalytic(IconShape, width, height) : nullptr;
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
        for (const PendingIcon& pending : pendingIcons)
        {
            const UiShapeAtlas::Icon& e = pending.entry;
            const float x = static_cast<float>(e.x);
            const float y = static_cast<float>(e.y);
            const float s = static_cast<float>(e.size);
            glScissor(e.x, e.y, e.size, e.size);
            glUniform4f(shape->quad, x, y, s, s);
            glUniform4f(shape->rect, x + e.centreX, y + e.centreY, e.side, e.side);
            glUniform1f(shape->radius, 0.0f);
            glUniform1f(shape->lip, 0.0f);
            glUniform1i(shape->icon, pending.icon);
            const float ink = IconInkScale(pending.icon);
            glUniform4f(shape->color, ink, ink, ink, 1.0f);
            glUniform4f(shape->fill, 0.0f, 1.0f, 0.0f, 1.0f);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        if (pendingIcons.empty())
        {
            // Warming up: an empty scissor box, so not one texel changes.
            glScissor(0, 0, 0, 0);
            glUniform1i(shape->icon, CoinIcon);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    pendingIcons.clear();
}

void UiRenderer::DrawAnalytic(std::size_t index)
{
    const AnalyticDraw& d = analyticDraws[index];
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

void UiRenderer::DrawBatch()
{
    const std::vector<UiBatch::Draw>& draws = batch.Draws();
    if (draws.empty())
    {
        return;
    }
    glBindVertexArray(batchArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(UiVertex)),
                 batch.Vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Indices().size() * sizeof(std::uint32_t)),
                 batch.Indices().data(), GL_STREAM_DRAW);
    stats.quads += static_cast<int>(batch.QuadCount());

    const float viewW = static_cast<float>(viewWidth);
    const float viewH = static_cast<float>(viewHeight);
    glUseProgram(batchProgram);
    glUniform2f(batchViewSize, viewW, viewH);
    glUniform1i(batchAtlas, 0);
    glUseProgram(textProgram);
    glUniform2f(textViewSize, viewW, viewH);
    glUniform1i(textAtlas, 0);
    const GLuint fontTexture = fonts.IsBuilt() ? fonts.Texture() : 0;
    const GLuint shapeTexture = shapeAtlas.Texture();

    // What is set, so a draw changes only what differs from the one before: -1 is unknown.
    int program = -1;
    int clip = -1;
    std::size_t analyticIndex = 0;
    for (const UiBatch::Draw& draw : draws)
    {
        const int drawClip = draw.key < 0 ? -1 - draw.key : draw.key / 3;
        if (drawClip != clip)
        {
            if (drawClip == 0)
            {
                glDisable(GL_SCISSOR_TEST);
            }
            else
            {
                const std::array<int, 4>& box = clips[static_cast<std::size_t>(drawClip)];
                glEnable(GL_SCISSOR_TEST);
                glScissor(box[0], box[1], box[2], box[3]);
            }
            clip = drawClip;
        }
        if (draw.key < 0)
        {
            while (analyticIndex < analyticDraws.size() && analyticDraws[analyticIndex].group < draw.group)
            {
                ++analyticIndex;
            }
            if (analyticIndex < analyticDraws.size() && analyticDraws[analyticIndex].group == draw.group)
            {
                DrawAnalytic(analyticIndex);
            }
            program = -1;
            continue;
        }
        const int wanted = draw.key % 3;
        if (wanted != program)
        {
            if (program == -1)
            {
                glBindVertexArray(batchArray);
            }
            const bool text = wanted == 1;
            if (program == -1 || (program == 1) != text)
            {
                glUseProgram(text ? textProgram : batchProgram);
                glBindTexture(GL_TEXTURE_2D, text ? fontTexture : shapeTexture);
            }
            if (wanted == 2)
            {
                glDisable(GL_BLEND);
            }
            else if (program == 2 || program == -1)
            {
                glEnable(GL_BLEND);
            }
            program = wanted;
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(draw.firstIndex * sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }
}
