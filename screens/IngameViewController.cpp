/*
 * Follows the level's state through a static event and switches between three sub-screens. Playing
 * is shown at once, while the revive and end screens come from routines that wait 0.3 seconds
 * first. The subscription lasts from OnShow to OnDisable.
 */
#include "screens/IngameViewController.h"

#include "engine/GameObject.h"
#include "engine/RoutineWait.h"
#include "gameplay/IngameManager.h"
#include "screens/PlayingViewController.h"

using namespace Engine;

namespace Lumora
{

namespace
{
void Activate(ViewController* screen, bool active)
{
    if (screen != nullptr)
    {
        screen->GetGameObject().SetActive(active);
        if (active)
        {
            // OnShow runs after the object is switched on, and only when showing.
            screen->OnShow();
        }
    }
}
} // namespace

void IngameViewController::OnShow()
{
    IngameManager::GameStateChanged.Unsubscribe(this); // never twice
    IngameManager::GameStateChanged.Subscribe(this, [this](IngameState state) { GameManager_GameStateChanged(state); });
}

// The handler captures this screen, so it must not stay in the static event once the screen is
// gone.
void IngameViewController::OnDisable() { IngameManager::GameStateChanged.Unsubscribe(this); }

void IngameViewController::GameManager_GameStateChanged(IngameState state)
{
    switch (state)
    {
    case Ingame_Playing:
        Activate(playingViewControl, true);
        Activate(reviveViewControl, false);
        Activate(endGameViewControl, false);
        break;
    case Ingame_Revive:
        StartCoroutine(CRShowReviveView());
        break;
    case Ingame_GameOver:
    case Ingame_CompletedLevel:
        StartCoroutine(CRShowEndGameView());
        break;
    }
}

Routine IngameViewController::CRShowReviveView()
{
    // The playing screen stays visible during this pause.
    co_await WaitForSeconds(0.3f);
    Activate(reviveViewControl, true);
    Activate(playingViewControl, false);
    Activate(endGameViewControl, false);
}

Routine IngameViewController::CRShowEndGameView()
{
    co_await WaitForSeconds(0.3f);
    Activate(endGameViewControl, true);
    Activate(reviveViewControl, false);
    Activate(playingViewControl, false);
}

} // namespace Lumora
