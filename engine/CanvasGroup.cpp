/*
 * Answers what the groups on an object and its ancestors mean for its opacity and for the pointer.
 * Each question climbs from the object towards the root, reading the groups afresh, so a changed
 * setting counts at the next call. An object with no group above or on it is opaque and reachable.
 */
#include "engine/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/Mathf.h"

namespace Engine
{

float CanvasGroup::EffectiveAlpha(const GameObject& object)
{
    float result = 1.0f;
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        for (const auto& c : t->GetGameObject().Components())
        {
            if (const auto* group = ComponentType::Cast<CanvasGroup>(c.get()))
            {
                // Each alpha is clamped before multiplying, so a group set to 2 counts as 1 and
                // cannot brighten a parent at 0.5.
                result *= Mathf::Clamp01(group->alpha);
                if (group->ignoreParentGroups)
                {
                    return result;
                }
            }
        }
    }
    return result;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object)
{
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        for (const auto& c : t->GetGameObject().Components())
        {
            if (const auto* group = ComponentType::Cast<CanvasGroup>(c.get()))
            {
                // Tested before ignoreParentGroups, so a group that cuts off its parents still
                // applies its own setting.
                if (!group->interactable)
                {
                    return false;
                }
                if (group->ignoreParentGroups)
                {
                    return true;
                }
            }
        }
    }
    return true;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object)
{
    // This alpha does stop at ignoreParentGroups, unlike the walk below.
    if (EffectiveAlpha(object) <= 0.0f)
    {
        return false;
    }
    // blocksRaycasts is not cut off by ignoreParentGroups: a panel that lets taps through lets
    // them through for all of its tree.
    for (const Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent())
    {
        for (const auto& c : t->GetGameObject().Components())
        {
            if (const auto* group = ComponentType::Cast<CanvasGroup>(c.get());
                group != nullptr && !group->blocksRaycasts)
            {
                return false;
            }
        }
    }
    return true;
}

} // namespace Engine
