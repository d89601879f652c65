#pragma once

#include "screens/ViewController.h"

#include <string>

namespace Engine
{
class RectTransform;
class UiImage;
class UiText;
} // namespace Engine

namespace Lumora
{

// The revive offer after a fall: a draining slider with the seconds left, a pulsing button that
// asks for a rewarded video, and a close button that gives the level up.
class ReviveViewController : public ViewController
{
  public:
    void OnShow() override;
    void ReviveBtn();
    void CloseReviveViewBtn();

    // Seconds as the count shows them: whole numbers without decimals, fractions as needed.
    static std::string FormatSeconds(float seconds);

    void SetElements(Engine::RectTransform* sliderView, Engine::UiImage* slider, Engine::UiText* countText,
                     Engine::RectTransform* reviveButton, Engine::RectTransform* closeButton)
    {
        reviveSliderViewTrans = sliderView;
        reviveSliderImg = slider;
        reviveCountTxt = countText;
        reviveBtnTrans = reviveButton;
        closeReviveViewBtnTrans = closeButton;
    }
    Engine::RectTransform* ReviveSliderViewTrans() const { return reviveSliderViewTrans; }
    Engine::UiImage* ReviveSliderImg() const { return reviveSliderImg; }
    Engine::UiText* ReviveCountTxt() const { return reviveCountTxt; }
    Engine::RectTransform* ReviveBtnTrans() const { return reviveBtnTrans; }
    Engine::RectTransform* CloseReviveViewBtnTrans() const { return closeReviveViewBtnTrans; }

  protected:
    void OnDisable() override;

  private:
    Engine::Routine CROnShow();
    Engine::Routine CRReviveCountDown();
    Engine::Routine CRFillingReviveSlider();
    Engine::Routine CRScaleReviveButton();

    Engine::RectTransform* reviveSliderViewTrans = nullptr;
    Engine::UiImage* reviveSliderImg = nullptr;
    Engine::UiText* reviveCountTxt = nullptr;
    Engine::RectTransform* reviveBtnTrans = nullptr;
    Engine::RectTransform* closeReviveViewBtnTrans = nullptr;
};

} // namespace Lumora
