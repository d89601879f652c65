#pragma once

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Material.h"

namespace Engine
{

class World;

// Something drawn: the base of mesh and sprite renderers. Every renderer is listed in its
// world's Renderers() in creation order; the desktop draws the visible ones.
//
// SharedMaterial is the material in use, possibly shared with other renderers. GetMaterial gives this renderer its
// own copy the first time it is called and keeps using that copy, so colour changes made
// through it stay on this object. Setting a shared material drops the copy.
class Renderer : public Component
{
  public:
    ~Renderer() override;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }
    // Enabled, on an object that is active in the hierarchy (and so not destroyed).
    bool IsVisible() const;

    const MaterialPtr& SharedMaterial() const { return material; }
    void SetSharedMaterial(MaterialPtr value);
    Material& GetMaterial();
    bool HasOwnMaterial() const { return ownMaterial; }

    // The world-space box around what is drawn, for the object's transform right now.
    virtual Bounds WorldBounds() const = 0;

    // Drawn later (on top, among see-through things) the higher it is.
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int value) { sortingOrder = value; }

  protected:
    Renderer();
    // The shader of the plain material made for a renderer that has none when asked for one.
    virtual const char* DefaultShader() const { return "lit"; }
    // The world box around a local box under this object's transform.
    Bounds TransformBounds(const Bounds& local) const;

  private:
    World* world;
    MaterialPtr material;
    bool ownMaterial = false;
    bool enabled = true;
    int sortingOrder = 0;
};

} // namespace Engine
