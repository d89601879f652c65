#pragma once

#include "gameplay/IngameManager.h"

namespace Lumora
{

// Keeps a benchmarked level in play: a ball that misses a platform is revived, the way a
// watched video revives it. Not at once: the level shows its end panel 0.3 s after the miss
// whatever happened since, and a ball revived sooner would play on under that panel for good.
// Reviving just after the panel appears takes it away again, as in the game; that is done
// before the built-in player looks at the screen, or it would tap the panel's buttons.
class LevelReviver
{
  public:
    // Call at the start of each frame, before the built-in player; `step` is the frame's
    // length.
    void BeforeFrame(float step)
    {
        IngameManager* level = IngameManager::Instance();
        if (level == nullptr || level->IngameState() != Lumora::Ingame_GameOver)
        {
            secondsOver = 0.0f;
            return;
        }
        secondsOver += step;
        if (secondsOver > EndPanelDelay + PanelMargin)
        {
            level->SetContinueGame();
            secondsOver = 0.0f;
            ++revives;
        }
    }

    int Revives() const { return revives; }

  private:
    static constexpr float EndPanelDelay = 0.3f;
    // A few frames more, so the panel is surely up when the ball comes back; the built-in
    // player waits far longer than this before it taps anything on it.
    static constexpr float PanelMargin = 0.05f;
    float secondsOver = 0.0f;
    int revives = 0;
};

} // namespace Lumora
