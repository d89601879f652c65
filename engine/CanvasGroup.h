#pragma once

#include "engine/Component.h"

namespace Engine
{

class GameObject;

// Settings that a panel passes down to everything below it.
//
// - alpha multiplies down the tree (the renderer multiplies it into every colour). A fully
//   transparent group (effective alpha 0) also lets the pointer through, so a faded-out panel
//   never catches taps the player cannot see.
// - interactable false makes every button below unclickable; a tap on them is still taken by
//   them, not passed to what lies behind.
// - blocksRaycasts false lets the pointer through everything below, to whatever lies behind.
//
// ignoreParentGroups stops the walk up the tree at this group.
class CanvasGroup : public Component
{
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The product of the (clamped) alphas of the groups on `object` and above it.
    static float EffectiveAlpha(const GameObject& object);
    static bool AllowsInteraction(const GameObject& object);
    // No group on or above `object` lets the pointer through (blocksRaycasts false or alpha 0).
    static bool AllowsRaycasts(const GameObject& object);
};

} // namespace Engine
