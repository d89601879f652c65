/*
 * Makes the common meshes and materials up front and keeps three caches that fill on demand:
 * platform prisms by type and size, other meshes by name, and clips by name. A lookup returns the
 * stored object when its key is known; otherwise it makes one, stores it and returns it. Nothing
 * is removed from the caches while the content lives.
 */
#include "scenes/GameContent.h"

#include "engine/MeshFactory.h"

#include <string>

using namespace Engine;

namespace Lumora
{

// The level pointer shares ownership with the data pointer, so the list stays alive without being
// copied. It reads the member set just before it, which needs data declared ahead of levels and a
// non-null argument.
GameContent::GameContent(std::shared_ptr<const DesignerData> designerData)
    : data(std::move(designerData)), levels(std::shared_ptr<const std::vector<LevelConfig>>(data, &data->levels))
{
    ballMesh = MeshFactory::Sphere(0.5f, 16, 24);
    coinMesh = MeshFactory::Cylinder(0.28f, 0.08f, 24);
    centerMesh = MeshFactory::Cylinder(1.0f, 0.04f, 32);
    groundMesh = MeshFactory::Cylinder(3.0f, 0.4f, 48);
    backgroundMesh = MeshFactory::Quad(1.0f, 1.0f);

    platformMaterial = std::make_shared<Material>("lit", "Platform");
    coinMaterial = std::make_shared<Material>("lit", "Coin");
    coinMaterial->SetColor(Color(1.0f, 0.80f, 0.25f, 1.0f));
    centerMaterial = std::make_shared<Material>("lit", "PlatformCenter");
    // The bull's-eye stands out from every colour pair: a warm gold the ball aims for.
    centerMaterial->SetColor(Color(1.0f, 0.80f, 0.36f, 1.0f));
    groundMaterial = std::make_shared<Material>("lit", "Ground");
    groundMaterial->SetColor(Color(0.93f, 0.90f, 0.98f, 1.0f));
}

int GameContent::SidesOf(PlatformType type)
{
    switch (type)
    {
    case PlatformType::SQUARE:
        return 4;
    case PlatformType::HEXAGON:
        return 6;
    case PlatformType::HEPTAGON:
        return 7;
    case PlatformType::OCTAGON:
        return 8;
    case PlatformType::CIRCLE:
        return 48;
    }
    // A value that no case handles is built as a square.
    return 4;
}

MeshPtr GameContent::PlatformMesh(PlatformType type, float radius, float height) const
{
    // Sizes are compared exactly, so radius 1.0 and radius 1.001 give two meshes.
    const std::tuple<int, float, float> key{static_cast<int>(type), radius, height};
    auto found = platformMeshes.find(key);
    if (found != platformMeshes.end())
    {
        return found->second;
    }
    MeshPtr mesh = MeshFactory::Prism(SidesOf(type), radius, height, type == PlatformType::CIRCLE);
    platformMeshes.emplace(key, mesh);
    return mesh;
}

// A name already stored wins over a different maker passed later.
MeshPtr GameContent::NamedMesh(const std::string& name, const std::function<MeshPtr()>& make) const
{
    auto found = namedMeshes.find(name);
    if (found != namedMeshes.end())
    {
        return found->second;
    }
    MeshPtr mesh = make();
    namedMeshes.emplace(name, mesh);
    return mesh;
}

AudioClipPtr GameContent::Clip(const std::string& name) const
{
    // An empty name means no clip: callers get null and nothing is cached.
    if (name.empty())
    {
        return nullptr;
    }
    auto found = clips.find(name);
    if (found != clips.end())
    {
        return found->second;
    }
    AudioClipPtr clip = std::make_shared<AudioClip>(name);
    clips.emplace(name, clip);
    return clip;
}

} // namespace Lumora
