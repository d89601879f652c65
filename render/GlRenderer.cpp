#include "render/GlRenderer.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshFactory.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "render/GlApi.h"

#include <algorithm>
#include <cmath>

namespace Lumora
{

using namespace Engine;

namespace
{

// The look of the scene. The light comes from the upper left, a little in front of the
// platforms, so their tops are brightest, the faces toward the camera a touch darker and the
// right-hand sides darker still: the shapes read at a glance without hard shadows.
const Vector3 LightDirection = Vector3(-0.35f, 0.85f, -0.40f).Normalized();
constexpr float LightStrength = 0.55f;
constexpr float SkyStrength = 0.58f;
constexpr float GroundStrength = 0.55f;
constexpr float RimStrength = 0.22f;
// Outline width as a share of the screen height, whatever the resolution.
constexpr float OutlineShareOfScreen = 1.4f / 960.0f;
// How dark the outline is next to the surface colour, in linear light.
constexpr float OutlineDarkness = 0.42f;
// The letterbox is the level's gradient in shade.
constexpr float LetterboxShade = 0.55f;
constexpr int FloatsPerParticle = 8;
// The sprite program's shape number for particles (see its fragment shader).
constexpr int ParticleSpriteShape = 3;
// A mesh copy: its placement (4 x 4), normal matrix (3 x 3), colour and lighting switch.
constexpr int FloatsPerMeshInstance = 16 + 9 + 4 + 1;
constexpr GLuint FirstInstanceAttribute = 5;

float ToDisplay(float c) { return std::pow(std::clamp(c, 0.0f, 1.0f), 1.0f / 2.2f); }

Color ToDisplay(const Color& c) { return {ToDisplay(c.r), ToDisplay(c.g), ToDisplay(c.b), c.a}; }

Vector3 Mix(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// The 3x3 that turns normals: the inverse transpose of the model's rotation and scale.
void NormalMatrix(const Matrix4x4& model, float out[9])
{
    // Swapping the indices while reading the inverse transposes it, and the result is laid out
    // column by column as the shader attributes expect. Using the model itself would tilt normals
    // under uneven scale.
    const Matrix4x4 inverse = model.Inverse();
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            out[column * 3 + row] = inverse(column, row);
        }
    }
}

// Takes the first usable camera in the world's order, or null when none is both enabled and
// active. Later cameras are ignored.
const Camera* FirstCamera(World& world)
{
    for (const Camera* camera : world.Cameras().Items())
    {
        if (camera->Enabled() && camera->GetGameObject().ActiveInHierarchy())
        {
            return camera;
        }
    }
    return nullptr;
}

void SetColor(int location, const Color& c) { glUniform4f(location, c.r, c.g, c.b, c.a); }

void SetVector(int location, const Vector3& v) { glUniform3f(location, v.x, v.y, v.z); }

} // namespace

GlRenderer::GlRenderer()
    : spriteQuad(MeshFactory::Quad(1.0f, 1.0f)), screenQuad(MeshFactory::Quad(2.0f, 2.0f)),
      list([this](const MeshPtr& mesh) { return meshes.Get(mesh); }, spriteQuad)
{
}

GlRenderer::~GlRenderer() { Release(); }

bool GlRenderer::Init(bool openGlEs, std::string& error)
{
    Release();
    gles = openGlEs;
    if (!shaders.Build(openGlEs, error))
    {
        return false;
    }
    LookUpUniforms();
    sky.Init(openGlEs);

    // One rectangle of corners shared by every particle; the per-particle data follows it.
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    glGenBuffers(1, &meshInstanceBuffer);
    glGenVertexArrays(1, &particleArray);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleInstances);
    glBindVertexArray(particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    const GLsizei stride = FloatsPerParticle * sizeof(float);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    particleCapacity = 0;
    target = DrawTarget{};
    ready = true;
    return true;
}

void GlRenderer::Release()
{
    if (frameFence != nullptr)
    {
        glDeleteSync(static_cast<GLsync>(frameFence));
        frameFence = nullptr;
    }
    meshes.Release();
    sky.Release();
    shaders.Release();
    if (meshInstanceBuffer != 0)
    {
        glDeleteBuffers(1, &meshInstanceBuffer);
        meshInstanceBuffer = 0;
    }
    if (particleArray != 0)
    {
        glDeleteVertexArrays(1, &particleArray);
        glDeleteBuffers(1, &particleCorners);
        glDeleteBuffers(1, &particleInstances);
        particleArray = particleCorners = particleInstances = 0;
    }
    ready = false;
}

void GlRenderer::LookUpUniforms()
{
    auto meshUniforms = [](unsigned program)
    {
        MeshUniforms u;
        u.viewProjection = glGetUniformLocation(program, "uViewProjection");
        u.cameraPosition = glGetUniformLocation(program, "uCameraPosition");
        u.outlineWidth = glGetUniformLocation(program, "uOutlineWidth");
        u.outlineFins = glGetUniformLocation(program, "uOutlineFins");
        u.lightDirection = glGetUniformLocation(program, "uLightDirection");
        u.lightColor = glGetUniformLocation(program, "uLightColor");
        u.skyColor = glGetUniformLocation(program, "uSkyColor");
        u.groundColor = glGetUniformLocation(program, "uGroundColor");
        u.rimColor = glGetUniformLocation(program, "uRimColor");
        u.outline = glGetUniformLocation(program, "uOutline");
        return u;
    };
    lit = meshUniforms(shaders.Id(GlProgram::Lit));

    const unsigned g = shaders.Id(GlProgram::Gradient);
    gradient.model = glGetUniformLocation(g, "uModel");
    gradient.viewProjection = glGetUniformLocation(g, "uViewProjection");
    gradient.topColor = glGetUniformLocation(g, "uTopColor");
    gradient.bottomColor = glGetUniformLocation(g, "uBottomColor");
    gradient.shade = glGetUniformLocation(g, "uShade");

    const unsigned s = shaders.Id(GlProgram::Sprite);
    sprite.model = glGetUniformLocation(s, "uModel");
    sprite.viewProjection = glGetUniformLocation(s, "uViewProjection");
    sprite.color = glGetUniformLocation(s, "uColor");
    sprite.shape = glGetUniformLocation(s, "uShape");
    sprite.particles = glGetUniformLocation(s, "uParticles");
    sprite.view = glGetUniformLocation(s, "uView");
    sprite.projection = glGetUniformLocation(s, "uProjection");
}

void GlRenderer::Multisample(bool on)
{
    // OpenGL ES has no switch: there every draw into a multisampled buffer is multisampled.
    if (gles)
    {
        return;
    }
    if (on)
    {
        glEnable(GL_MULTISAMPLE);
    }
    else
    {
        glDisable(GL_MULTISAMPLE);
    }
}

void GlRenderer::Finish()
{
    if (ready)
    {
        glFinish();
    }
}

// Call once after each frame is presented. It waits for the fence set by the previous call and
// then sets a new one, so the processor gets at most about one frame ahead of the graphics card,
// unless the wait times out.
void GlRenderer::FrameShown()
{
    if (!ready)
    {
        return;
    }
    if (frameFence != nullptr)
    {
        // A second at most: a wedged driver must not hang the game for good.
        glClientWaitSync(static_cast<GLsync>(frameFence), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(static_cast<GLsync>(frameFence));
    }
    // Placed after this frame's commands, so the next call waits for exactly these.
    frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlRenderer::Clear(const GameViewport& viewport, int drawableWidth, int drawableHeight)
{
    (void)viewport;
    // glClear obeys the scissor rectangle and the depth mask, so both are reset first; otherwise
    // the clear could miss the bars or leave old depth behind.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::DrawLetterbox(const GameViewport& viewport, int drawableWidth, int drawableHeight)
{
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDepthMask(GL_TRUE);
    const Color bar = list.HasBackground() ? Color::Lerp(list.BackgroundTop(), list.BackgroundBottom(), 0.5f)
                                           : Color(0.1f, 0.1f, 0.12f);
    glClearColor(bar.r * LetterboxShade, bar.g * LetterboxShade, bar.b * LetterboxShade, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const bool covered =
        viewport.x <= 0 && viewport.y <= 0 && viewport.width >= drawableWidth && viewport.height >= drawableHeight;
    const GlMesh* quad = meshes.Get(screenQuad);
    if (covered || !list.HasBackground() || quad == nullptr)
    {
        return;
    }
    // The bars carry the level's gradient in shade, so a wide window looks framed rather than
    // cut off.
    const Matrix4x4 identity;
    glUseProgram(shaders.Id(GlProgram::Gradient));
    glUniformMatrix4fv(gradient.model, 1, GL_FALSE, identity.Data());
    glUniformMatrix4fv(gradient.viewProjection, 1, GL_FALSE, identity.Data());
    SetColor(gradient.topColor, list.BackgroundTop());
    SetColor(gradient.bottomColor, list.BackgroundBottom());
    glUniform1f(gradient.shade, LetterboxShade);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    Multisample(false);
    glBindVertexArray(quad->vertexArray);
    glDrawElements(GL_TRIANGLES, quad->indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::DrawBackgrounds(const Matrix4x4& projection, const Matrix4x4& viewProjection)
{
    if (list.Backgrounds().empty())
    {
        return;
    }
    // Behind everything whatever its distance: the background never hides a platform. Drawn
    // every frame, it comes after the solid shapes at the far depth, which the cleared depth
    // buffer still holds only where no shape covers it, so the pixels under the platforms are
    // never shaded twice; nothing solid is blended, so the picture is the same as drawn first.
    // It has no edges, so it is drawn without multisampling (every sample still gets its colour,
    // and each sample is still tested): on a software renderer that takes most of the cost of
    // the largest draw of the frame.
    Multisample(false);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(shaders.Id(GlProgram::Gradient));
    glUniform1f(gradient.shade, 1.0f);
    for (const DrawItem& item : list.Backgrounds())
    {
        // One that rides with the camera is placed in the camera's frame: the same on screen
        // wherever the camera has got to, so the sky picture holds while the camera climbs.
        glUniformMatrix4fv(gradient.viewProjection, 1, GL_FALSE,
                           item.ridesWithEye ? projection.Data() : viewProjection.Data());
        glUniformMatrix4fv(gradient.model, 1, GL_FALSE, item.ridesWithEye ? item.eyeModel.Data() : item.model.Data());
        SetColor(gradient.topColor, item.color);
        SetColor(gradient.bottomColor, item.bottomColor);
        glBindVertexArray(item.mesh->vertexArray);
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawSky(const GameViewport& viewport, int drawableWidth, int drawableHeight, const Color& clear,
                         bool backgrounds, const Matrix4x4& projection, const Matrix4x4& viewProjection)
{
    DrawLetterbox(viewport, drawableWidth, drawableHeight);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (backgrounds)
    {
        DrawBackgrounds(projection, viewProjection);
    }
}

bool GlRenderer::PutSky(const GameViewport& viewport, int drawableWidth, int drawableHeight, const Color& clear,
                        bool backgrounds, const Matrix4x4& projection, const Matrix4x4& viewProjection)
{
    // What is drawn into, asked once for each size of the drawable: a software driver brings
    // its whole state up to date to answer, and a browser waits for its GPU process.
    if (skyPictures && (drawableWidth != target.width || drawableHeight != target.height))
    {
        GLint framebuffer = 0;
        GLint sampleBuffers = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        target = {drawableWidth, drawableHeight, static_cast<unsigned>(framebuffer), sampleBuffers != 0};
    }
    if (!skyPictures || target.multisampled)
    {
        DrawSky(viewport, drawableWidth, drawableHeight, clear, false, projection, viewProjection);
        return false;
    }
    // The letterbox's rectangle is uploaded before the key is taken, so its first upload does
    // not change the key of the picture it goes into.
    meshes.Get(screenQuad);
    // Everything the sky is drawn from. The letterbox's colours come from the list's first
    // background; uploads count in, as a freed mesh's GL names can come back for another.
    skyKey.clear();
    auto add = [this](std::initializer_list<float> values) { skyKey.insert(skyKey.end(), values); };
    auto addMatrix = [this](const Matrix4x4& m) { skyKey.insert(skyKey.end(), m.Data(), m.Data() + 16); };
    auto addColor = [&add](const Color& c) { add({c.r, c.g, c.b, c.a}); };
    const unsigned long uploads = meshes.Uploads();
    add({static_cast<float>(viewport.x), static_cast<float>(viewport.y), static_cast<float>(viewport.width),
         static_cast<float>(viewport.height), static_cast<float>(uploads & 0xffffu), static_cast<float>(uploads >> 16),
         list.HasBackground() ? 1.0f : 0.0f, backgrounds ? 1.0f : 0.0f});
    addColor(clear);
    addColor(list.BackgroundTop());
    addColor(list.BackgroundBottom());
    if (backgrounds)
    {
        for (const DrawItem& item : list.Backgrounds())
        {
            addMatrix(item.ridesWithEye ? projection : viewProjection);
            addMatrix(item.ridesWithEye ? item.eyeModel : item.model);
            addColor(item.color);
            addColor(item.bottomColor);
            add({static_cast<float>(item.mesh->vertexArray), static_cast<float>(item.mesh->indexCount)});
        }
    }
    const unsigned framebuffer = target.framebuffer;
    if (!sky.Holds(drawableWidth, drawableHeight, skyKey))
    {
        if (!sky.StartDrawing(drawableWidth, drawableHeight))
        {
            DrawSky(viewport, drawableWidth, drawableHeight, clear, false, projection, viewProjection);
            return false;
        }
        DrawSky(viewport, drawableWidth, drawableHeight, clear, backgrounds, projection, viewProjection);
        glDisable(GL_SCISSOR_TEST);
        sky.Keep(skyKey, framebuffer);
        stats.skyPictureMade = true;
    }
    glDisable(GL_SCISSOR_TEST);
    sky.CopyTo(framebuffer);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    return true;
}

void GlRenderer::SetMeshFrameUniforms(unsigned program, const MeshUniforms& u, const Matrix4x4& viewProjection,
                                      const Vector3& cameraPosition)
{
    glUseProgram(program);
    glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.Data());
    SetVector(u.cameraPosition, cameraPosition);
    // The ambient light takes a little of the level's sky, so the platforms sit in the scene.
    const Vector3 white(1.0f, 1.0f, 1.0f);
    const Vector3 top = list.HasBackground() ? Rgb(GlRenderList::ToLinear(list.BackgroundTop())) : white;
    const Vector3 bottom = list.HasBackground() ? Rgb(GlRenderList::ToLinear(list.BackgroundBottom())) : white;
    SetVector(u.lightDirection, LightDirection);
    SetVector(u.lightColor, Vector3(1.0f, 0.97f, 0.92f) * LightStrength);
    SetVector(u.skyColor, Mix(white, top, 0.35f) * SkyStrength);
    SetVector(u.groundColor, Mix(white, bottom, 0.35f) * GroundStrength);
    SetVector(u.rimColor, Mix(white, top, 0.5f) * RimStrength);
    glUniform1f(u.outlineWidth, 0.0f);
    glUniform1f(u.outline, 0.0f);
}

// Appends one record of 30 floats. The order here must match the offsets in DrawBatch, and the
// last float is 1 for unlit meshes.
void GlRenderer::AddInstance(const DrawItem& item, const Color& color)
{
    float normalMatrix[9];
    NormalMatrix(item.model, normalMatrix);
    const float* model = item.model.Data();
    meshInstances.insert(meshInstances.end(), model, model + 16);
    meshInstances.insert(meshInstances.end(), normalMatrix, normalMatrix + 9);
    const float rest[5] = {color.r, color.g, color.b, color.a, item.kind == ItemKind::Unlit ? 1.0f : 0.0f};
    meshInstances.insert(meshInstances.end(), rest, rest + 5);
}

void GlRenderer::AddBatches(const std::vector<int>& items, bool outlines, std::vector<MeshBatch>& out)
{
    out.clear();
    for (const int index : items)
    {
        const DrawItem& item = list.Opaque()[static_cast<size_t>(index)];
        const int record = static_cast<int>(meshInstances.size() / FloatsPerMeshInstance);
        if (outlines)
        {
            AddInstance(item, ToDisplay(Color(item.color.r * OutlineDarkness, item.color.g * OutlineDarkness,
                                              item.color.b * OutlineDarkness, 1.0f)));
        }
        else
        {
            AddInstance(item, item.color);
        }
        if (!out.empty() && out.back().mesh == item.mesh && out.back().mirrored == item.mirrored)
        {
            ++out.back().count;
        }
        else
        {
            out.push_back({item.mesh, item.mirrored, record, 1});
        }
    }
}

// Must run after the last AddInstance of the frame and before the first DrawBatch, because the
// batches only hold positions in this buffer.
void GlRenderer::UploadInstances()
{
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceBuffer);
    // New storage every frame: the frame before may still be reading the old one, and writing
    // into it would make the driver wait for that frame to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(meshInstances.size() * sizeof(float)),
                 meshInstances.empty() ? nullptr : meshInstances.data(), GL_STREAM_DRAW);
}

void GlRenderer::DrawBatch(const MeshBatch& batch, bool fins)
{
    if (fins && batch.mesh->finIndexCount == 0)
    {
        return;
    }
    glBindVertexArray(fins ? batch.mesh->finArray : batch.mesh->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceBuffer);
    const GLsizei stride = FloatsPerMeshInstance * sizeof(float);
    const size_t base = static_cast<size_t>(batch.first) * FloatsPerMeshInstance;
    // Locations 5-8 the placement's columns, 9-11 the normal matrix's, 12 the colour, 13 the
    // lighting switch (see the mesh vertex shader).
    const struct
    {
        GLint size;
        size_t offset;
    } parts[] = {{4, 0}, {4, 4}, {4, 8}, {4, 12}, {3, 16}, {3, 19}, {3, 22}, {4, 25}, {1, 29}};
    GLuint location = FirstInstanceAttribute;
    for (const auto& part : parts)
    {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, part.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>((base + part.offset) * sizeof(float)));
        glVertexAttribDivisor(location, 1);
        ++location;
    }
    // A mirrored placement turns its triangles inside out.
    glFrontFace(batch.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, fins ? batch.mesh->finIndexCount : batch.mesh->indexCount, GL_UNSIGNED_INT,
                            nullptr, batch.count);
}

// Expects the sprite program to be in use, with its view-projection set and the particle switch
// off.
void GlRenderer::DrawSprite(const DrawItem& item)
{
    glUniformMatrix4fv(sprite.model, 1, GL_FALSE, item.model.Data());
    SetColor(sprite.color, item.color);
    glUniform1i(sprite.shape, item.spriteShape);
    glBindVertexArray(item.mesh->vertexArray);
    glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
}

// Gathers the particles of all playing systems in world space and draws them in one call,
// unsorted. That works without depth writes, so they are hidden by solid things but not by each
// other.
void GlRenderer::DrawParticles(World& world, const Matrix4x4& view, const Matrix4x4& projection)
{
    instanceData.clear();
    const double now = world.GetTime().GameTime();
    for (const ParticleSystem* system : world.ParticleSystems().Items())
    {
        if (!system->IsPlaying() || !system->GetGameObject().ActiveInHierarchy())
        {
            continue;
        }
        system->Simulate(now, simulated);
        if (simulated.empty())
        {
            continue;
        }
        const Matrix4x4 toWorld = Matrix4x4::LocalToWorld(system->GetTransform());
        // A particle has a single size, so the length of the transformed x axis stands for the
        // system's scale.
        const float scale = toWorld.MultiplyVector(Vector3(1.0f, 0.0f, 0.0f)).Magnitude();
        for (const Particle& p : simulated)
        {
            const Vector3 at = toWorld.MultiplyPoint3x4(p.position);
            const float v[FloatsPerParticle] = {at.x,      at.y,      at.z,      p.size * scale,
                                                p.color.r, p.color.g, p.color.b, p.color.a};
            instanceData.insert(instanceData.end(), v, v + FloatsPerParticle);
        }
    }
    const size_t count = instanceData.size() / FloatsPerParticle;
    stats.particles = static_cast<int>(count);
    if (count == 0)
    {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(instanceData.size() * sizeof(float));
    if (instanceData.size() > particleCapacity)
    {
        // Counted in floats. Doubling keeps reallocations rare: with room for 800, a need for 808
        // makes room for 1600.
        particleCapacity = std::max(instanceData.size(), particleCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity * sizeof(float)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instanceData.data());

    glUseProgram(shaders.Id(GlProgram::Sprite));
    // Particles share the sprite program, so this switch stays on in it until DrawSprite's callers
    // turn it off again.
    glUniform1i(sprite.particles, 1);
    glUniform1i(sprite.shape, ParticleSpriteShape);
    glUniformMatrix4fv(sprite.view, 1, GL_FALSE, view.Data());
    glUniformMatrix4fv(sprite.projection, 1, GL_FALSE, projection.Data());
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(particleArray);
    // Six vertices make the two triangles of one particle.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
    glDepthMask(GL_TRUE);
}

void GlRenderer::Draw(World& world, const GameViewport& viewport, int drawableWidth, int drawableHeight)
{
    stats = Stats{};
    if (!ready)
    {
        return;
    }
    meshes.Prune();
    const Camera* camera = FirstCamera(world);
    const Matrix4x4 view = camera != nullptr ? camera->ViewMatrix() : Matrix4x4();
    const Matrix4x4 projection = camera != nullptr ? camera->ProjectionMatrix() : Matrix4x4();
    const Matrix4x4 viewProjection = projection * view;
    frustum = Frustum::FromViewProjection(viewProjection);
    if (camera != nullptr)
    {
        eyePosition = camera->GetTransform().Position();
        outlinePerDistance = OutlineShareOfScreen * 2.0f * std::tan(0.5f * camera->FieldOfView() * Mathf::Deg2Rad);
    }
    list.Collect(world, view, frustum, eyePosition, outlinePerDistance,
                 camera != nullptr ? &camera->GetTransform() : nullptr);
    list.CollectShadows();

    const Color clear = camera != nullptr ? camera->BackgroundColor() : Color(0.1f, 0.1f, 0.12f);
    // Without a camera there is nothing to place the backgrounds by: the bars and the clear only.
    const bool skyDrawn =
        PutSky(viewport, drawableWidth, drawableHeight, clear, camera != nullptr, projection, viewProjection);

    if (camera != nullptr)
    {
        const Vector3 eye = camera->GetTransform().Position();

        // The silhouettes of solid shapes are what multisampling is for.
        Multisample(true);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        // Every copy of a mesh in one call. Equal meshes are put side by side, in the order they
        // were found; the meshes themselves go in the order they were uploaded. Where two
        // meshes meet at the same depth the last drawn keeps the pixel (LEQUAL), so that order
        // must be the same in every run: their addresses are not. The outlines and see-through meshes
        // get their records in the same buffer.
        meshInstances.clear();
        byMesh.clear();
        for (size_t i = 0; i < list.Opaque().size(); ++i)
        {
            if (list.Opaque()[i].inView)
            {
                byMesh.push_back(static_cast<int>(i));
            }
        }
        std::sort(byMesh.begin(), byMesh.end(),
                  [this](int a, int b)
                  {
                      const DrawItem& x = list.Opaque()[static_cast<size_t>(a)];
                      const DrawItem& y = list.Opaque()[static_cast<size_t>(b)];
                      if (x.mesh != y.mesh)
                      {
                          return x.mesh->upload < y.mesh->upload;
                      }
                      if (x.mirrored != y.mirrored)
                      {
                          return y.mirrored;
                      }
                      return a < b;
                  });
        outlined.clear();
        for (const int index : byMesh)
        {
            if (list.Opaque()[static_cast<size_t>(index)].kind == ItemKind::Lit)
            {
                outlined.push_back(index);
            }
        }
        AddBatches(byMesh, false, litBatches);
        AddBatches(outlined, true, outlineBatches);
        transparentBatches.clear();
        for (const DrawItem& item : list.Transparent())
        {
            if (item.kind != ItemKind::Sprite)
            {
                transparentBatches.push_back(
                    {item.mesh, item.mirrored, static_cast<int>(meshInstances.size() / FloatsPerMeshInstance), 1});
                AddInstance(item, item.color);
            }
        }
        UploadInstances();

        SetMeshFrameUniforms(shaders.Id(GlProgram::Lit), lit, viewProjection, eye);
        for (const MeshBatch& batch : litBatches)
        {
            DrawBatch(batch);
        }
        stats.meshes = static_cast<int>(byMesh.size());
        stats.culled = static_cast<int>(list.Opaque().size() - byMesh.size());

        // The outline is a rim past the silhouette, darker than the surface it surrounds: fins
        // along the silhouette's edges, seen from either side, or the back of each shape pushed
        // outward, of which only that rim shows.
        // Same program and frame uniforms as the surfaces: only the switch and the width change.
        glUniform1f(lit.outlineWidth, outlinePerDistance);
        glUniform1f(lit.outline, 1.0f);
        glUniform1f(lit.outlineFins, outlineFins ? 1.0f : 0.0f);
        if (outlineFins)
        {
            glDisable(GL_CULL_FACE);
        }
        else
        {
            glCullFace(GL_FRONT);
        }
        for (const MeshBatch& batch : outlineBatches)
        {
            DrawBatch(batch, outlineFins);
        }
        stats.outlines = static_cast<int>(outlined.size());
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);

        if (!skyDrawn)
        {
            DrawBackgrounds(projection, viewProjection);
        }

        // See-through things, far to near, over what is solid and without hiding each other;
        // shadows first, as they lie on the solid tops. Sprites, shadows and particles draw
        // their own soft edges and skip multisampling; see-through meshes keep it.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        if (!list.Shadows().empty())
        {
            Multisample(false);
            glDisable(GL_CULL_FACE);
            glUseProgram(shaders.Id(GlProgram::Sprite));
            glUniform1i(sprite.particles, 0);
            glUniformMatrix4fv(sprite.viewProjection, 1, GL_FALSE, viewProjection.Data());
            for (const DrawItem& shadow : list.Shadows())
            {
                DrawSprite(shadow);
            }
            stats.shadows = static_cast<int>(list.Shadows().size());
        }
        bool litBound = false;
        size_t nextTransparent = 0;
        for (const DrawItem& item : list.Transparent())
        {
            if (item.kind == ItemKind::Sprite)
            {
                Multisample(false);
                glDisable(GL_CULL_FACE);
                glUseProgram(shaders.Id(GlProgram::Sprite));
                glUniform1i(sprite.particles, 0);
                glUniformMatrix4fv(sprite.viewProjection, 1, GL_FALSE, viewProjection.Data());
                DrawSprite(item);
                litBound = false;
                ++stats.sprites;
            }
            else
            {
                Multisample(true);
                glEnable(GL_CULL_FACE);
                if (!litBound)
                {
                    SetMeshFrameUniforms(shaders.Id(GlProgram::Lit), lit, viewProjection, eye);
                    litBound = true;
                }
                DrawBatch(transparentBatches[nextTransparent++]);
                ++stats.transparent;
            }
        }
        glFrontFace(GL_CW);
        glDepthMask(GL_TRUE);
        Multisample(false);
        DrawParticles(world, view, projection);
    }

    SetInterfaceState();
}

void GlRenderer::DrawCovered(const GameViewport& viewport, int drawableWidth, int drawableHeight)
{
    stats = Stats{};
    if (!ready)
    {
        return;
    }
    // The bars keep the colours of the last level drawn: the game stands still under the cover.
    DrawLetterbox(viewport, drawableWidth, drawableHeight);
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    SetInterfaceState();
}

void GlRenderer::SetInterfaceState()
{
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    Multisample(false);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

} // namespace Lumora
