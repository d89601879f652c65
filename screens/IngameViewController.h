#pragma once

#include "gameplay/IngameState.h"
#include "screens/ViewController.h"

namespace Lumora
{

class PlayingViewController;
class ViewController;

// The in-game screen: it listens to the level's state and switches between the playing, revive
// and end-of-level sub-screens.
class IngameViewController : public ViewController
{
  public:
    void OnShow() override;
    PlayingViewController* PlayingViewControl() const { return playingViewControl; }

    // To be called before the first state change is handled; a sub-screen left null is simply
    // skipped when the screens are switched.
    void SetSubScreens(PlayingViewController* playing, ViewController* revive, ViewController* endGame)
    {
        playingViewControl = playing;
        reviveViewControl = revive;
        endGameViewControl = endGame;
    }

  protected:
    void OnDisable() override;

  private:
    void GameManager_GameStateChanged(IngameState state);
    Engine::Routine CRShowReviveView();
    Engine::Routine CRShowEndGameView();

    PlayingViewController* playingViewControl = nullptr;
    ViewController* reviveViewControl = nullptr;
    ViewController* endGameViewControl = nullptr;
};

} // namespace Lumora
