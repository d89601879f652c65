/*
 * Lists each renderer in the world current at its construction, and keeps that pointer so
 * destruction leaves the same list even if another world is current by then; the world must
 * outlive it.
 */
#include "engine/Renderer.h"

#include "engine/GameObject.h"
#include "engine/Matrix4x4.h"
#include "engine/World.h"

namespace Engine
{

Renderer::Renderer() : world(&World::Current()) { world->Renderers().Add(this); }

Renderer::~Renderer() { world->Renderers().Remove(this); }

bool Renderer::IsVisible() const { return enabled && GetGameObject().ActiveInHierarchy(); }

void Renderer::SetSharedMaterial(MaterialPtr value)
{
    material = std::move(value);
    // Cleared so that the next GetMaterial clones again and leaves the shared material untouched.
    ownMaterial = false;
}

Material& Renderer::GetMaterial()
{
    if (!ownMaterial)
    {
        material = material ? material->Clone() : std::make_shared<Material>(DefaultShader());
        ownMaterial = true;
    }
    return *material;
}

Bounds Renderer::TransformBounds(const Bounds& local) const
{
    const Matrix4x4 toWorld = Matrix4x4::LocalToWorld(GetTransform());
    const Vector3 lo = local.Min();
    const Vector3 hi = local.Max();
    // Starts from corner 0, as a box begun at zero would pull in the world origin. Bits of corner
    // pick high x, y and z: 5 is (hi.x, lo.y, hi.z).
    Bounds result(toWorld.MultiplyPoint3x4(lo), Vector3::Zero());
    for (int corner = 1; corner < 8; ++corner)
    {
        const Vector3 p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z};
        result.Encapsulate(toWorld.MultiplyPoint3x4(p));
    }
    return result;
}

} // namespace Engine
