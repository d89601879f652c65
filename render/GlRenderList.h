#pragma once

#include "engine/Bounds.h"
#include "engine/Color.h"
#include "engine/Frustum.h"
#include "engine/Matrix4x4.h"
#include "engine/Mesh.h"
#include "render/GlMeshCache.h"

#include <functional>
#include <vector>

namespace Engine
{
class World;
} // namespace Engine

namespace Lumora
{

// What one frame of a world draws, gathered on the CPU from the world's registries: the
// level's backgrounds, the solid meshes (with their world boxes, out of view too, so the ball's
// shadow finds the top beneath it), the see-through meshes and sprites in drawing order, and the
// ball's shadow blobs. No GL is called here: meshes are found through the resolver the renderer
// gives (its mesh cache), and the GL passes draw what the list holds.
class GlRenderList
{
  public:
    enum class ItemKind
    {
        Lit,
        Unlit,
        Sprite,
    };
    struct DrawItem
    {
        ItemKind kind = ItemKind::Lit;
        const GlMesh* mesh = nullptr;
        Engine::Matrix4x4 model;
        // Linear light for meshes, display colour for sprites.
        Engine::Color color;
        // The gradient's lower colour (backgrounds only).
        Engine::Color bottomColor;
        // A background that rides with the camera: its placement in the camera's own frame,
        // worked out from the transforms in between, so it stays the same to the bit however far
        // the camera has travelled (its world placement and the view each carry the rounding of
        // where the camera is).
        bool ridesWithEye = false;
        Engine::Matrix4x4 eyeModel;
        int sortingOrder = 0;
        float depth = 0.0f;
        int spriteShape = 0;
        // Creation order, the last tie-breaker of the back-to-front sort.
        int order = 0;
        // World box (opaque meshes: where shadows may fall).
        Engine::Bounds bounds;
        bool castsShadow = false;
        // A mirrored placement turns its triangles inside out.
        bool mirrored = false;
        // Some part of it can show on screen. Solid meshes out of view are still collected:
        // the ball's shadow looks for the top beneath it among them.
        bool inView = true;
    };

    // The GL mesh for an engine mesh; null for one that cannot be drawn (it is left out).
    using MeshResolver = std::function<const GlMesh*(const Engine::MeshPtr&)>;

    // `spriteQuad` is the unit rectangle sprites and shadows are drawn on.
    GlRenderList(MeshResolver meshes, Engine::MeshPtr spriteQuad);

    // Gathers the world's visible renderers as seen through `view`. Solid meshes wholly outside
    // `frustum` (widened by their outline, which grows with the distance from `eyePosition`)
    // are marked out of view; see-through ones are left out. `eye` is the camera's transform, if
    // any: backgrounds below it get their placement in its frame.
    void Collect(Engine::World& world, const Engine::Matrix4x4& view, const Engine::Frustum& frustum,
                 const Engine::Vector3& eyePosition, float outlinePerDistance, const Engine::Transform* eye = nullptr);
    // A soft blob under each ball, on the highest solid top beneath it.
    void CollectShadows();

    const std::vector<DrawItem>& Backgrounds() const { return backgrounds; }
    const std::vector<DrawItem>& Opaque() const { return opaque; }
    // Lower sorting orders first; within one, far to near.
    const std::vector<DrawItem>& Transparent() const { return transparent; }
    const std::vector<DrawItem>& Shadows() const { return shadows; }
    // The level's background colours this frame (display colours), from its first background;
    // the letterbox and the ambient light take their tint from them.
    bool HasBackground() const { return hasBackground; }
    const Engine::Color& BackgroundTop() const { return backgroundTop; }
    const Engine::Color& BackgroundBottom() const { return backgroundBottom; }

    // A display colour in linear light, as the lit meshes are coloured.
    static Engine::Color ToLinear(const Engine::Color& displayColor);

  private:
    MeshResolver resolve;
    Engine::MeshPtr spriteQuad;
    bool hasBackground = false;
    Engine::Color backgroundTop;
    Engine::Color backgroundBottom;

    // Kept between frames so a level in play does not allocate to draw.
    std::vector<DrawItem> backgrounds;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<DrawItem> shadows;
};

} // namespace Lumora
