#pragma once

#include "engine/Behaviour.h"
#include "engine/Color.h"

namespace Engine
{
class SpriteRenderer;
}

// The landing circle: it lies flat on the platform, grows and fades out, then returns itself to
// the pool.
class SpriteFader : public Engine::Behaviour
{
public:
    void StartFade();
    void SetSpriteRenderer(Engine::SpriteRenderer* renderer) { spriteRenderer = renderer; }

private:
    Engine::Routine CRFadingAndScale();

    Engine::SpriteRenderer* spriteRenderer = nullptr;
    // The colour the circle shows at full strength, remembered from its first fade.
    Engine::Color fullColor;
    bool hasFullColor = false;
};
