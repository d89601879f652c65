#pragma once

#include "engine/Renderer.h"

namespace Engine
{

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object with the renderer's material.
class MeshRenderer : public Renderer
{
  public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr material) { SetSharedMaterial(std::move(material)); }

    // The mesh's local box under the transform; with no mesh, an empty box at the object's
    // position.
    Bounds WorldBounds() const override;
    MeshFilter* GetMeshFilter() const;
};

} // namespace Engine
