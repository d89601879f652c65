#include "render/GlRenderList.h"

#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Lumora
{

using namespace Engine;

namespace
{

constexpr float OpaqueAlpha = 0.999f;
// The ball's shadow: how dark right under it, gone at this height above the top it falls on.
constexpr float ShadowStrength = 0.45f;
constexpr float ShadowFadeHeight = 5.0f;
constexpr float ShadowDepth = 0.35f;

float LinearChannel(float c) { return std::pow(std::clamp(c, 0.0f, 1.0f), 2.2f); }

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float Determinant3(const Matrix4x4& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

float ViewDepth(const Matrix4x4& view, const Vector3& point) { return view.MultiplyPoint3x4(point).z; }

// The placement of `transform` in the frame of `eye`, its ancestor, from the local placements in
// between. The view is the inverse of the eye's position and turn alone, so this is exact only
// for an eye at the root with no scale of its own; false otherwise, or when `eye` is no ancestor.
bool PlacementBelow(const Transform& transform, const Transform& eye, Matrix4x4& out)
{
    if (eye.Parent() != nullptr || eye.LocalScale() != Vector3::One())
    {
        return false;
    }
    Matrix4x4 placement;
    for (const Transform* t = &transform; t != nullptr; t = t->Parent())
    {
        if (t == &eye)
        {
            out = placement;
            return true;
        }
        placement = Matrix4x4::TRS(t->LocalPosition(), t->LocalRotation(), t->LocalScale()) * placement;
    }
    return false;
}

} // namespace

GlRenderList::GlRenderList(MeshResolver meshes, MeshPtr quad) : resolve(std::move(meshes)), spriteQuad(std::move(quad))
{
}

Color GlRenderList::ToLinear(const Color& c)
{
    return {LinearChannel(c.r), LinearChannel(c.g), LinearChannel(c.b), c.a};
}

void GlRenderList::Collect(World& world, const Matrix4x4& view, const Frustum& frustum, const Vector3& eyePosition,
                           float outlinePerDistance, const Transform* eye)
{
    backgrounds.clear();
    opaque.clear();
    transparent.clear();
    shadows.clear();
    hasBackground = false;
    for (Renderer* renderer : world.Renderers().Items())
    {
        if (!renderer->IsVisible())
        {
            continue;
        }
        const MaterialPtr& material = renderer->SharedMaterial();
        const Color materialColor = material ? material->GetColor() : Color::White();

        if (const auto* spriteRenderer = dynamic_cast<const SpriteRenderer*>(renderer))
        {
            DrawItem item;
            item.kind = ItemKind::Sprite;
            item.mesh = resolve(spriteQuad);
            const Vector2 size = spriteRenderer->Size();
            item.model =
                Matrix4x4::LocalToWorld(renderer->GetTransform()) * Matrix4x4::Scale(Vector3(size.x, size.y, 1.0f));
            item.color = Multiply(spriteRenderer->GetColor(), materialColor);
            item.sortingOrder = renderer->SortingOrder();
            item.depth = ViewDepth(view, renderer->GetTransform().Position());
            item.spriteShape = spriteRenderer->Sprite() == "circle" ? 0 : 1;
            if (item.mesh != nullptr && item.color.a > 0.0f)
            {
                transparent.push_back(item);
            }
            continue;
        }

        const auto* meshRenderer = dynamic_cast<const MeshRenderer*>(renderer);
        const MeshFilter* filter = meshRenderer != nullptr ? meshRenderer->GetMeshFilter() : nullptr;
        if (filter == nullptr)
        {
            continue;
        }
        DrawItem item;
        item.mesh = resolve(filter->SharedMesh());
        if (item.mesh == nullptr)
        {
            continue;
        }
        item.model = Matrix4x4::LocalToWorld(renderer->GetTransform());
        item.mirrored = Determinant3(item.model) < 0.0f;
        item.sortingOrder = renderer->SortingOrder();
        static const std::string noShader;
        const std::string& shader = material ? material->Shader() : noShader;
        if (shader == "gradient")
        {
            item.color = material->GetColor(Material::TopColorProperty);
            item.bottomColor = material->GetColor(Material::BottomColorProperty);
            item.ridesWithEye = eye != nullptr && PlacementBelow(renderer->GetTransform(), *eye, item.eyeModel);
            if (!hasBackground)
            {
                hasBackground = true;
                backgroundTop = item.color;
                backgroundBottom = item.bottomColor;
            }
            backgrounds.push_back(item);
            continue;
        }
        item.kind = shader.empty() || shader == "lit" ? ItemKind::Lit : ItemKind::Unlit;
        item.color = ToLinear(materialColor);
        if (item.color.a <= 0.0f)
        {
            continue;
        }
        item.bounds = renderer->WorldBounds();
        // The outline reaches past the box by its width, which grows with distance.
        const float margin =
            outlinePerDistance * ((item.bounds.center - eyePosition).Magnitude() + item.bounds.Extents().Magnitude());
        item.inView = frustum.Overlaps(item.bounds, margin);
        if (item.color.a >= OpaqueAlpha)
        {
            item.castsShadow = item.kind == ItemKind::Lit && filter->SharedMesh()->Name() == "Sphere";
            opaque.push_back(item);
        }
        else
        {
            if (item.inView)
            {
                item.depth = ViewDepth(view, item.bounds.center);
                transparent.push_back(item);
            }
        }
    }
    // Lower sorting orders first; within one, the farthest first so nearer glass covers it, and
    // creation order between equals so nothing flickers. (A plain sort: a stable one would take
    // a buffer from the heap every frame.)
    for (size_t i = 0; i < transparent.size(); ++i)
    {
        transparent[i].order = static_cast<int>(i);
    }
    std::sort(transparent.begin(), transparent.end(),
              [](const DrawItem& a, const DrawItem& b)
              {
                  if (a.sortingOrder != b.sortingOrder)
                  {
                      return a.sortingOrder < b.sortingOrder;
                  }
                  if (a.depth != b.depth)
                  {
                      return a.depth > b.depth;
                  }
                  return a.order < b.order;
              });
}

void GlRenderList::CollectShadows()
{
    // A soft blob under each ball, on the highest solid top beneath it: it shows where the ball
    // will land and keeps it from floating. Only round tops that really lie under the ball's
    // centre take it, shrunk near their edge so it never hangs in the air.
    for (const DrawItem& caster : opaque)
    {
        if (!caster.castsShadow)
        {
            continue;
        }
        const Vector3 centre = caster.bounds.center;
        const float radius = caster.bounds.Extents().x;
        const float bottom = centre.y - caster.bounds.Extents().y;
        const DrawItem* receiver = nullptr;
        float reach = 0.0f;
        for (const DrawItem& item : opaque)
        {
            if (&item == &caster || item.castsShadow)
            {
                continue;
            }
            const Vector3 extents = item.bounds.Extents();
            const float top = item.bounds.center.y + extents.y;
            const float inscribed = std::min(extents.x, extents.z);
            const float dx = centre.x - item.bounds.center.x;
            const float dz = centre.z - item.bounds.center.z;
            const float distance = std::sqrt(dx * dx + dz * dz);
            if (top > bottom + 0.05f || inscribed < radius || distance >= inscribed)
            {
                continue;
            }
            if (receiver == nullptr || top > receiver->bounds.center.y + receiver->bounds.Extents().y)
            {
                receiver = &item;
                reach = inscribed - distance;
            }
        }
        if (receiver == nullptr)
        {
            continue;
        }
        const float top = receiver->bounds.center.y + receiver->bounds.Extents().y;
        const float height = std::max(0.0f, bottom - top);
        const float strength = ShadowStrength * std::clamp(1.0f - height / ShadowFadeHeight, 0.0f, 1.0f);
        const float size = std::min(radius * (1.0f + 0.25f * height / ShadowFadeHeight), reach);
        if (strength <= 0.01f || size < 0.25f * radius)
        {
            continue;
        }
        DrawItem shadow;
        shadow.kind = ItemKind::Sprite;
        shadow.mesh = resolve(spriteQuad);
        shadow.spriteShape = 2;
        // The surface's own colour, deeper: a shadow on pastel stays pastel.
        const Color& surface = receiver->color;
        shadow.color =
            Color(std::pow(surface.r * ShadowDepth, 1.0f / 2.2f), std::pow(surface.g * ShadowDepth, 1.0f / 2.2f),
                  std::pow(surface.b * ShadowDepth, 1.0f / 2.2f), strength);
        shadow.model = Matrix4x4::Translate(Vector3(centre.x, top + 0.004f, centre.z)) *
                       Matrix4x4::Rotate(Quaternion::Euler(90.0f, 0.0f, 0.0f)) *
                       Matrix4x4::Scale(Vector3(2.0f * size, 2.0f * size, 1.0f));
        if (shadow.mesh != nullptr)
        {
            shadows.push_back(shadow);
        }
    }
}

} // namespace Lumora
