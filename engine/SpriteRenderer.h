#pragma once

#include "engine/Color.h"
#include "engine/Renderer.h"
#include "engine/Vector2.h"

#include <string>

namespace Engine
{

// A picture on a rectangle, laid out as MeshFactory::Quad: centred on the object, in its local
// XY plane, facing local -Z. Turned to Euler angles (90, 0, 0) it lies flat facing up (the
// landing circle). The tint is the sprite's own, kept here rather than on the material, so
// sprites sharing a material fade independently.
class SpriteRenderer : public Renderer
{
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(std::string spriteName, Vector2 worldSize = {1.0f, 1.0f});

    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    // The packaged picture shown, by name.
    const std::string& Sprite() const { return sprite; }
    void SetSprite(std::string value) { sprite = std::move(value); }

    // Width and height in world units at scale 1.
    Vector2 Size() const { return size; }
    void SetSize(Vector2 value) { size = value; }

    Bounds WorldBounds() const override;

  protected:
    const char* DefaultShader() const override { return "sprite"; }

  private:
    Color color = Color::White();
    std::string sprite;
    Vector2 size{1.0f, 1.0f};
};

} // namespace Engine
