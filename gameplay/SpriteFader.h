#pragma once

#include "engine/Behaviour.h"
#include "engine/Color.h"

namespace Engine
{
class SpriteRenderer;
}

namespace Lumora
{

// The landing circle: it lies flat on the platform, grows and fades out, then returns itself to
// the pool.
class SpriteFader : public Engine::Behaviour
{
  public:
    void StartFade();
    // Ends a fade at once, as if it had run out: scale 0, full colour, detached and free again.
    // The platform it rides on calls it when the platform goes back to the pool, so a circle
    // cut off in mid-fade never comes back frozen on the platform's next trip.
    void FinishFade();
    void SetSpriteRenderer(Engine::SpriteRenderer* renderer) { spriteRenderer = renderer; }

  private:
    Engine::Routine CRFadingAndScale();

    Engine::SpriteRenderer* spriteRenderer = nullptr;
    // The colour the circle shows at full strength, remembered from its first fade.
    Engine::Color fullColor;
    bool hasFullColor = false;
};

} // namespace Lumora
