/*
 * Keeps one screen manager alive across scenes, switches its screens by scene name, and runs
 * animations and delayed scene changes as routines on itself. Awake claims the shared instance and
 * OnDestroy gives it up. A scene change goes through LoadScene, which waits, stores the target in
 * SceneLoader and loads the Loading scene; SceneLoader then calls OnLoadingSceneDone and loads the
 * target. SetScreens must have supplied the screens before they can be shown; a null one is
 * skipped.
 */
#include "screens/ViewManager.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "gameplay/EasyType.h"
#include "gameplay/GameTrace.h"
#include "screens/IngameViewController.h"
#include "screens/SceneLoader.h"
#include "screens/SceneName.h"
#include "screens/ViewController.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"

#include <cmath>

using namespace Engine;

namespace Lumora
{

namespace
{
thread_local Ref<ViewManager> instance;

void Show(ViewController* screen)
{
    if (screen != nullptr)
    {
        // Activated first, so that OnShow runs on an active object.
        screen->GetGameObject().SetActive(true);
        screen->OnShow();
    }
}

void Hide(ViewController* screen)
{
    if (screen != nullptr)
    {
        screen->GetGameObject().SetActive(false);
    }
}
} // namespace

ViewManager* ViewManager::Instance() { return instance.Get(); }

void ViewManager::Awake()
{
    // The first screen manager stays for the whole run; a copy that a later scene brings along
    // removes itself at once, before anything can reach it.
    if (instance.Get() != nullptr && instance.Get() != this)
    {
        isDuplicate = true;
        World::Current().DestroyImmediate(&GetGameObject());
        return;
    }
    instance = RefTo(this);
    World::Current().DontDestroyOnLoad(&GetGameObject());
}

void ViewManager::OnDestroy()
{
    // A duplicate is destroyed while the first manager holds the instance, so only the holder may
    // clear it.
    if (instance.Get() == this)
    {
        instance.Reset();
    }
}

void ViewManager::SetScreens(ViewController* home, ViewController* loading, Lumora::IngameViewController* ingame,
                             ViewController* character)
{
    homeViewControl = home;
    loadingViewControl = loading;
    ingameViewControl = ingame;
    characterViewControl = character;
}

void ViewManager::OnLoadingSceneDone(const std::string& sceneName)
{
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("screen_shown", {{"scene", sceneName}});
    }
    // Converted to the base class once here, which needs the full IngameViewController type from
    // its header.
    ViewController* ingame = ingameViewControl;
    // One screen is shown and the other three are hidden; a name that matches none of the four
    // leaves them all as they are.
    if (sceneName == SceneName::Home)
    {
        Show(homeViewControl);
        Hide(loadingViewControl);
        Hide(ingame);
        Hide(characterViewControl);
    }
    else if (sceneName == SceneName::Ingame)
    {
        Show(ingame);
        Hide(loadingViewControl);
        Hide(homeViewControl);
        Hide(characterViewControl);
    }
    else if (sceneName == SceneName::Character)
    {
        Show(characterViewControl);
        Hide(ingame);
        Hide(homeViewControl);
        Hide(loadingViewControl);
    }
    else if (sceneName == SceneName::Loading)
    {
        Show(loadingViewControl);
        Hide(ingame);
        Hide(homeViewControl);
        Hide(characterViewControl);
    }
}

void ViewManager::MoveRect(RectTransform& rect, Vector2 startPos, Vector2 endPos, float movingTime)
{
    RoutineScheduler& running = World::Current().Routines();
    // Drops entries whose rectangle is gone or whose routine has ended, so the list does not grow
    // with each slide and the loop below meets only live ones.
    std::erase_if(slides, [&](const RunningSlide& slide) { return !slide.rect || !running.IsRunning(slide.routine); });
    for (RunningSlide& slide : slides)
    {
        if (slide.rect.Get() == &rect)
        {
            // Stopped before the new slide starts, or both would write the position in each frame.
            StopCoroutine(slide.routine);
        }
    }
    const RoutineHandle routine = StartCoroutine(CRMovingRect(&rect, startPos, endPos, movingTime));
    if (routine)
    {
        slides.push_back({RefTo(&rect), routine});
    }
}

void ViewManager::ScaleRect(RectTransform& rect, Vector2 startScale, Vector2 endScale, float scalingTime)
{
    StartCoroutine(CRScalingRect(&rect, startScale, endScale, scalingTime));
}

void ViewManager::LoadScene(const std::string& sceneName, float delay)
{
    StartCoroutine(CRLoadingScene(sceneName, delay));
}

void ViewManager::PlayClickButtonSound()
{
    SoundManager* sound = ServicesManager::Instance()->SoundManager();
    sound->PlayOneSound(sound->button);
}

Routine ViewManager::CRMovingRect(RectTransform* rect, Vector2 startPos, Vector2 endPos, float movingTime)
{
    const Ref<RectTransform> target = RefTo(rect);
    const Vector2 now = rect->AnchoredPosition();
    // The rounded position is compared with the exact end: (0.3, 189.6) counts as being at (0,
    // 190), while an end of 190.5 never matches, so that slide runs in any case.
    if (std::round(now.x) == endPos.x && std::round(now.y) == endPos.y)
    {
        co_return; // already there, to the nearest whole unit
    }
    rect->SetAnchoredPosition(startPos);
    float t = 0.0f;
    while (t < movingTime)
    {
        t += Time::DeltaTime();
        const float f = EasyType::EaseInOutQuart(t / movingTime);
        // The rectangle can be destroyed while the routine waits, so it is tested in each frame
        // before it is written.
        if (!target)
        {
            co_return;
        }
        target->SetAnchoredPosition(Vector2::Lerp(startPos, endPos, f));
        co_await WaitForNextFrame();
    }
}

Routine ViewManager::CRScalingRect(RectTransform* rect, Vector2 startScale, Vector2 endScale, float scalingTime)
{
    // The raw pointer is used only before the first wait; later frames go through this reference,
    // which can tell that the rectangle is gone.
    const Ref<RectTransform> target = RefTo(rect);
    rect->GetTransform().SetLocalScale(Vector3(startScale.x, startScale.y, 0.0f));
    float t = 0.0f;
    while (t < scalingTime)
    {
        t += Time::DeltaTime();
        const float f = EasyType::EaseInOutQuart(t / scalingTime);
        if (!target)
        {
            co_return;
        }
        const Vector2 s = Vector2::Lerp(startScale, endScale, f);
        target->GetTransform().SetLocalScale(Vector3(s.x, s.y, 0.0f));
        co_await WaitForNextFrame();
    }
}

// The name is taken by value: the routine keeps its own copy through the delay, when the caller's
// string may be gone.
Routine ViewManager::CRLoadingScene(std::string sceneName, float delay)
{
    co_await WaitForSeconds(delay);
    // Set before the load, since the Loading scene's SceneLoader reads the target once it starts.
    SceneLoader::SetTargetScene(sceneName);
    World::Current().LoadScene(SceneName::Loading);
}

} // namespace Lumora
