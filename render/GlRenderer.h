#pragma once

#include "engine/Bounds.h"
#include "engine/Color.h"
#include "engine/Frustum.h"
#include "engine/Matrix4x4.h"
#include "engine/ParticleSystem.h"
#include "render/GameViewport.h"
#include "render/GlMeshCache.h"
#include "render/GlRenderList.h"
#include "render/GlShaders.h"
#include "render/GlSkyPicture.h"

#include <string>
#include <vector>

namespace Engine
{
class Renderer;
class World;
} // namespace Engine

namespace Lumora
{

// Draws a world's render state with OpenGL: the letterbox, the background gradient, lit meshes
// in their own material colours with a darker outline, see-through meshes and sprites back to
// front, then the particles. What is drawn is read from the world's registries each frame;
// nothing of the game is known here.
//
// After Draw the game viewport and its scissor are set, depth testing, culling and
// multisampling are off and alpha blending is on: the state the user interface is drawn in.
class GlRenderer
{
  public:
    // What the last frame drew, for tests and benchmarks.
    struct Stats
    {
        // Solid meshes drawn, and those left out as they lie wholly out of view.
        int meshes = 0;
        int culled = 0;
        int outlines = 0;
        int transparent = 0;
        int sprites = 0;
        int shadows = 0;
        int particles = 0;
        // The sky picture was made again for this frame (see KeepSkyPicture).
        bool skyPictureMade = false;
    };

    GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    ~GlRenderer();

    // Builds the shaders and buffers for the current context. False with one message.
    bool Init(bool openGlEs, std::string& error);
    void Release();
    bool IsReady() const { return ready; }

    // Draws into the framebuffer bound at the first frame of each drawable size (the window's:
    // it is asked for again only when the size changes).
    void Draw(Engine::World& world, const GameViewport& viewport, int drawableWidth, int drawableHeight);
    // A frame whose whole game picture lies under something opaque drawn after it (a full-screen
    // ad): only the bars around the column, then the state the interface is drawn in. The
    // meshes and the sky nobody would see are not drawn.
    void DrawCovered(const GameViewport& viewport, int drawableWidth, int drawableHeight);
    // Only clears the drawable area: the cheapest frame there is (the benchmarks' baseline).
    void Clear(const GameViewport& viewport, int drawableWidth, int drawableHeight);

    // Called after each frame is shown: waits until the frame before it is done, so at most one
    // frame is queued in the driver. An offscreen surface (and a driver without vsync) never
    // makes the swap wait, and frames piling up there take memory without bound. Not for a
    // browser: it paces the frames itself, and WebGL 2 refuses a wait this long.
    void FrameShown();
    // Waits until every command given so far is carried out.
    void Finish();

    const Stats& LastStats() const { return stats; }
    // Whether what stands behind the shapes is kept as a picture between frames (the default)
    // or drawn again every frame. Both give the same pixels; a buffer with several samples a
    // pixel is always drawn again.
    void KeepSkyPicture(bool on) { skyPictures = on; }
    // Whether the outline is drawn from the silhouette's fins (the default) or as the whole back
    // of each shape pushed out, the older way: nearly the same picture for more filling, kept
    // to measure and test the fins against.
    void OutlineByFins(bool on) { outlineFins = on; }

  private:
    using ItemKind = GlRenderList::ItemKind;
    using DrawItem = GlRenderList::DrawItem;

    // Copies of one mesh drawn in one call: records [first, first + count) of the instance
    // buffer.
    struct MeshBatch
    {
        const GlMesh* mesh = nullptr;
        bool mirrored = false;
        int first = 0;
        int count = 0;
    };

    struct MeshUniforms
    {
        int viewProjection = -1;
        int cameraPosition = -1;
        int outlineWidth = -1;
        int outlineFins = -1;
        int lightDirection = -1;
        int lightColor = -1;
        int skyColor = -1;
        int groundColor = -1;
        int rimColor = -1;
        int outline = -1;
    };

    struct GradientUniforms
    {
        int model = -1;
        int viewProjection = -1;
        int topColor = -1;
        int bottomColor = -1;
        int shade = -1;
    };

    struct SpriteUniforms
    {
        int model = -1;
        int viewProjection = -1;
        int color = -1;
        int shape = -1;
        int particles = -1;
        int view = -1;
        int projection = -1;
    };

    void LookUpUniforms();
    void Multisample(bool on);
    // After a frame's 3D drawing: the game viewport stays, depth, culling and multisampling off,
    // blending on.
    void SetInterfaceState();
    void DrawLetterbox(const GameViewport& viewport, int drawableWidth, int drawableHeight);
    // The letterbox, then the game viewport cleared to `clear`. With `backgrounds` the level's
    // gradients too, as nothing is drawn yet (into the sky picture).
    void DrawSky(const GameViewport& viewport, int drawableWidth, int drawableHeight, const Engine::Color& clear,
                 bool backgrounds, const Engine::Matrix4x4& projection, const Engine::Matrix4x4& viewProjection);
    // Puts what stands behind the shapes into the frame and leaves the game viewport set with
    // its scissor and the depth cleared. True when the level's gradients (with `backgrounds`)
    // came with it from the sky picture; false when they are still to be drawn (DrawBackgrounds).
    bool PutSky(const GameViewport& viewport, int drawableWidth, int drawableHeight, const Engine::Color& clear,
                bool backgrounds, const Engine::Matrix4x4& projection, const Engine::Matrix4x4& viewProjection);
    void DrawBackgrounds(const Engine::Matrix4x4& projection, const Engine::Matrix4x4& viewProjection);
    void SetMeshFrameUniforms(unsigned program, const MeshUniforms& u, const Engine::Matrix4x4& viewProjection,
                              const Engine::Vector3& cameraPosition);
    void AddInstance(const DrawItem& item, const Engine::Color& color);
    void AddBatches(const std::vector<int>& items, bool outlines, std::vector<MeshBatch>& out);
    void UploadInstances();
    // `fins`: the mesh's outline fins in place of its triangles.
    void DrawBatch(const MeshBatch& batch, bool fins = false);
    void DrawSprite(const DrawItem& item);
    void DrawParticles(Engine::World& world, const Engine::Matrix4x4& view, const Engine::Matrix4x4& projection);

    // The framebuffer frames are drawn into and whether it holds several samples a pixel, as
    // asked at the drawable size it was asked at.
    struct DrawTarget
    {
        int width = -1;
        int height = -1;
        unsigned framebuffer = 0;
        bool multisampled = false;
    };

    GlShaders shaders;
    GlMeshCache meshes;
    DrawTarget target;
    GlSkyPicture sky;
    bool skyPictures = true;
    // Every number the sky of this frame is drawn from (see GlSkyPicture).
    std::vector<float> skyKey;
    bool ready = false;
    bool gles = false;
    MeshUniforms lit;
    GradientUniforms gradient;
    SpriteUniforms sprite;

    // Unit rectangles: the sprites' and the letterbox's (drawn in clip space).
    Engine::MeshPtr spriteQuad;
    Engine::MeshPtr screenQuad;
    unsigned meshInstanceBuffer = 0;
    unsigned particleArray = 0;
    unsigned particleCorners = 0;
    unsigned particleInstances = 0;
    size_t particleCapacity = 0;
    // The fence after the last shown frame (a GLsync).
    void* frameFence = nullptr;

    // This frame's view, for culling.
    Engine::Frustum frustum;
    Engine::Vector3 eyePosition;
    // How far the outline reaches past a silhouette for each unit of distance from the eye.
    float outlinePerDistance = 0.0f;
    bool outlineFins = true;

    // What this frame draws.
    GlRenderList list;
    // Kept between frames so a level in play does not allocate to draw.
    std::vector<Engine::Particle> simulated;
    std::vector<float> instanceData;
    // This frame's mesh copies: placement, normal matrix, colour and lighting switch of each.
    std::vector<float> meshInstances;
    // Opaque items by mesh, so equal meshes sit side by side and go in one call.
    std::vector<int> byMesh;
    std::vector<int> outlined;
    std::vector<MeshBatch> litBatches;
    std::vector<MeshBatch> outlineBatches;
    std::vector<MeshBatch> transparentBatches;
    Stats stats;
};

} // namespace Lumora
