/*
 * Loads a requested scene behind the loading screen. Start first reports the active scene to the
 * screen manager, then runs a routine that polls the asynchronous load and passes text and
 * progress to the screen until it is done. SetTargetScene must have stored the name before that.
 */
#include "screens/SceneLoader.h"

#include "engine/RoutineWait.h"
#include "engine/World.h"
#include "screens/LoadingViewController.h"
#include "screens/ViewManager.h"

namespace Lumora
{

using namespace Engine;

namespace
{
std::string& Target()
{
    // Static storage lets the name outlast the scene that set it; each thread has its own.
    thread_local std::string targetScene;
    return targetScene;
}

LoadingViewController* LoadingScreen()
{
    ViewManager* views = ViewManager::Instance();
    return views != nullptr ? dynamic_cast<LoadingViewController*>(views->LoadingViewController()) : nullptr;
}
} // namespace

void SceneLoader::SetTargetScene(const std::string& sceneName) { Target() = sceneName; }

const std::string& SceneLoader::TargetScene() { return Target(); }

void SceneLoader::Start()
{
    if (ViewManager* views = ViewManager::Instance())
    {
        views->OnLoadingSceneDone(World::Current().ActiveScene().Name());
    }
    StartCoroutine(LoadingScene());
}

Routine SceneLoader::LoadingScene()
{
    int counter = 0;
    const std::shared_ptr<AsyncOperation> load = World::Current().LoadSceneAsync(Target());
    while (!load->IsDone())
    {
        ++counter;
        const char* text = "LOADING...";
        if (counter == 1)
        {
            text = "LOADING.";
        }
        else if (counter == 2)
        {
            text = "LOADING..";
        }
        else
        {
            // The third pass keeps the three dots and restarts the cycle, so the fourth shows one
            // dot again.
            counter = 0;
        }
        if (LoadingViewController* screen = LoadingScreen())
        {
            screen->SetLoadingText(text);
        }
        co_await WaitForSeconds(0.05f);
        // Looked up again, as the screen may have gone during the wait.
        if (LoadingViewController* screen = LoadingScreen())
        {
            screen->SetLoadingAmount(load->Progress());
        }
    }
}

} // namespace Lumora
