#pragma once

#include "engine/AudioClip.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "scenes/DesignerData.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Lumora
{

// What every scene is assembled from: the designer data and the meshes, materials and clips
// made from it once, shared by every clone (colours always go to a renderer's own instance).
class GameContent
{
  public:
    explicit GameContent(std::shared_ptr<const DesignerData> data);

    const DesignerData& Data() const { return *data; }
    std::shared_ptr<const std::vector<LevelConfig>> Levels() const { return levels; }

    Engine::MeshPtr PlatformMesh(PlatformType type, float radius, float height) const;
    // A mesh made by `make` the first time `name` is asked for, the same one every time after.
    Engine::MeshPtr NamedMesh(const std::string& name, const std::function<Engine::MeshPtr()>& make) const;
    const Engine::MeshPtr& BallMesh() const { return ballMesh; }
    const Engine::MeshPtr& CoinMesh() const { return coinMesh; }
    const Engine::MeshPtr& CenterMesh() const { return centerMesh; }
    const Engine::MeshPtr& GroundMesh() const { return groundMesh; }
    const Engine::MeshPtr& BackgroundMesh() const { return backgroundMesh; }

    const Engine::MaterialPtr& PlatformMaterial() const { return platformMaterial; }
    const Engine::MaterialPtr& CoinMaterial() const { return coinMaterial; }
    const Engine::MaterialPtr& CenterMaterial() const { return centerMaterial; }
    const Engine::MaterialPtr& GroundMaterial() const { return groundMaterial; }

    // A clip by name, the same object every time it is asked for.
    Engine::AudioClipPtr Clip(const std::string& name) const;

    static int SidesOf(PlatformType type);

  private:
    std::shared_ptr<const DesignerData> data;
    std::shared_ptr<const std::vector<LevelConfig>> levels;
    // By shape, radius and height.
    mutable std::map<std::tuple<int, float, float>, Engine::MeshPtr> platformMeshes;
    mutable std::map<std::string, Engine::MeshPtr> namedMeshes;
    mutable std::map<std::string, Engine::AudioClipPtr> clips;
    Engine::MeshPtr ballMesh;
    Engine::MeshPtr coinMesh;
    Engine::MeshPtr centerMesh;
    Engine::MeshPtr groundMesh;
    Engine::MeshPtr backgroundMesh;
    Engine::MaterialPtr platformMaterial;
    Engine::MaterialPtr coinMaterial;
    Engine::MaterialPtr centerMaterial;
    Engine::MaterialPtr groundMaterial;
};

} // namespace Lumora
