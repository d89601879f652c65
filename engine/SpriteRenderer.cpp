/*
 * Gives a sprite its world bounds by transforming a flat local rectangle of its size.
 */
#include "engine/SpriteRenderer.h"

namespace Engine
{

SpriteRenderer::SpriteRenderer(std::string spriteName, Vector2 worldSize)
    : sprite(std::move(spriteName)), size(worldSize)
{
}

Bounds SpriteRenderer::WorldBounds() const { return TransformBounds(Bounds(Vector3::Zero(), {size.x, size.y, 0.0f})); }

} // namespace Engine
