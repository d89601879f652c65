#pragma once

#include "engine/Component.h"
#include "engine/Mesh.h"

namespace Engine
{

// Holds the mesh an object shows; the MeshRenderer on the same object draws it.
class MeshFilter : public Component
{
  public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr mesh) : sharedMesh(std::move(mesh)) {}

    const MeshPtr& SharedMesh() const { return sharedMesh; }
    void SetSharedMesh(MeshPtr value);

  private:
    MeshPtr sharedMesh;
};

} // namespace Engine
