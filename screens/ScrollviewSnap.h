#pragma once

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "engine/Vector3.h"

namespace Engine
{
class GridLayoutGroup;
class ScrollRect;
struct PointerEventData;
} // namespace Engine

namespace Lumora
{

// Makes a horizontal list settle on whole items: when the player lets go of it, the content
// glides to the nearest item (never past the first or the last) and ticks once it is there.
// The list moves only with the finger and with the snap: no inertia, no elastic ends.
class ScrollviewSnap : public Engine::Behaviour
{
  public:
    // Seconds a snap takes.
    float snapTime = 0.3f;

    void OnBeginDrag(const Engine::PointerEventData& data);
    void OnEndDrag(const Engine::PointerEventData& data);

    bool IsSnapping() const;
    // Puts item k (counted from 0) in the middle at once, where a snap to it would end.
    void ShowItem(int k);

    void SetReferences(Engine::ScrollRect* scroll, Engine::GridLayoutGroup* contentGrid)
    {
        scrollRect = scroll;
        contentGridLayoutGroup = contentGrid;
    }

  protected:
    void Start() override;

  private:
    void StopSnap();
    // Where the content rests with item k in the middle.
    Engine::Vector3 ItemPosition(int k) const;
    Engine::Routine CRSnap(Engine::Vector3 target, float duration);

    Engine::ScrollRect* scrollRect = nullptr;
    Engine::GridLayoutGroup* contentGridLayoutGroup = nullptr;
    Engine::RoutineHandle snapRoutine;
};

} // namespace Lumora
