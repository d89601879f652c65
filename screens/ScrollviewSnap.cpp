/*
 * Turns the end of a drag into a glide to a whole item. OnEndDrag divides the content's offset by
 * the cell width, ItemPosition turns the item number back into a position, and CRSnap moves the
 * content there frame by frame. A new drag or ShowItem stops the running snap first, so the two do
 * not fight over the position. SetReferences must have supplied the scroll view before Start, and
 * the grid before a drag ends.
 */
#include "screens/ScrollviewSnap.h"

#include "engine/GameObject.h"
#include "engine/GridLayoutGroup.h"
#include "engine/Mathf.h"
#include "engine/RectTransform.h"
#include "engine/RoutineWait.h"
#include "engine/ScrollRect.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace Lumora
{

void ScrollviewSnap::Start()
{
    scrollRect->movementType = ScrollRect::MovementType::Unrestricted;
    scrollRect->inertia = false;
}

// The handle stays set after a snap has run out, so the scheduler is asked as well.
bool ScrollviewSnap::IsSnapping() const { return snapRoutine && World::Current().Routines().IsRunning(snapRoutine); }

void ScrollviewSnap::OnBeginDrag(const PointerEventData&) { StopSnap(); }

void ScrollviewSnap::StopSnap()
{
    if (snapRoutine)
    {
        StopCoroutine(snapRoutine);
        snapRoutine = RoutineHandle{};
    }
}

void ScrollviewSnap::OnEndDrag(const PointerEventData&)
{
    const RectTransform* content = scrollRect->Content();
    if (content == nullptr)
    {
        return;
    }
    // With cells 300 wide and a spacing of 20, a content x of -500 gives 500 / 320 = 1.56, so item
    // 2, and ItemPosition answers x = -640.
    const float cell = contentGridLayoutGroup->cellSize.x + contentGridLayoutGroup->spacing.x;
    // Halves go to the even neighbour, as the default rounding of the float unit does.
    const float k = std::nearbyint(-content->GetTransform().LocalPosition().x / cell);
    const int count = content->GetTransform().ChildCount();
    // Brought into the range of whole numbers first, however far the list was flung.
    const float item = std::max(0.0f, std::min(k, static_cast<float>(count)));
    snapRoutine = StartCoroutine(CRSnap(ItemPosition(static_cast<int>(item)), snapTime));
}

void ScrollviewSnap::ShowItem(int k)
{
    RectTransform* content = scrollRect->Content();
    if (content == nullptr)
    {
        return;
    }
    StopSnap();
    content->GetTransform().SetLocalPosition(ItemPosition(k));
}

Vector3 ScrollviewSnap::ItemPosition(int k) const
{
    // Never past the last item, nor before the first (an empty list rests at the start).
    const RectTransform* content = scrollRect->Content();
    const int count = content != nullptr ? content->GetTransform().ChildCount() : 0;
    // For an empty list count - 1 is -1; the outer max comes last and lifts it to 0.
    const int item = std::max(0, std::min(k, count - 1));
    const float cell = contentGridLayoutGroup->cellSize.x + contentGridLayoutGroup->spacing.x;
    return Vector3(-cell * static_cast<float>(item), 0.0f, 0.0f);
}

Routine ScrollviewSnap::CRSnap(Vector3 target, float duration)
{
    const Ref<RectTransform> content = RefTo(scrollRect->Content());
    const Vector3 start = content->GetTransform().LocalPosition();
    float t = 0.0f;
    while (t < duration)
    {
        t += Time::DeltaTime();
        // The content may have been destroyed while the routine waited for this frame.
        if (!content)
        {
            co_return;
        }
        // The last frame usually overshoots the duration; the clamp makes it write the target and
        // not a point beyond.
        content->GetTransform().SetLocalPosition(Vector3::Lerp(start, target, Mathf::Clamp01(t / duration)));
        co_await WaitForNextFrame();
    }
    SoundManager* sound = ServicesManager::Instance()->SoundManager();
    sound->PlayOneSound(sound->tick);
}

} // namespace Lumora
