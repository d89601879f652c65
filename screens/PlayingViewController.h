#pragma once

#include "screens/ViewController.h"

namespace Engine
{
class RectTransform;
class UiImage;
class UiText;
} // namespace Engine

namespace Lumora
{

// The playing sub-screen: the level's progress bar on the left and "LEVEL: n" at the top.
class PlayingViewController : public ViewController
{
  public:
    void OnShow() override;
    void UpdateLevelProgressUI(int currentPassedPlatform, int totalPlatform);

    // A plan with no platforms has no progress to show: the bar stays empty instead of
    // being fed a fraction that is not a number.
    static float ProgressFraction(int currentPassedPlatform, int totalPlatform);

    void SetElements(Engine::RectTransform* leftBar, Engine::UiImage* progress, Engine::RectTransform* levelTextHolder,
                     Engine::UiText* levelText)
    {
        leftBarTrans = leftBar;
        levelProgressFilterImg = progress;
        currentLevelTxtTrans = levelTextHolder;
        currentLevelTxt = levelText;
    }

  protected:
    void OnDisable() override;

  private:
    Engine::Routine CRUpdatingLevelProgress(float newAmount);

    Engine::RectTransform* leftBarTrans = nullptr;
    Engine::UiImage* levelProgressFilterImg = nullptr;
    Engine::RectTransform* currentLevelTxtTrans = nullptr;
    Engine::UiText* currentLevelTxt = nullptr;
};

} // namespace Lumora
