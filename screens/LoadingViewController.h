#pragma once

#include "screens/ViewController.h"

#include <string>

namespace Engine
{
class UiImage;
class UiText;
} // namespace Engine

namespace Lumora
{

// The loading screen: a progress bar and a pulsing "LOADING..." text.
class LoadingViewController : public ViewController
{
  public:
    void OnShow() override;
    void SetLoadingText(const std::string& text);
    void SetLoadingAmount(float amount);

    void SetElements(Engine::UiText* text, Engine::UiImage* slider)
    {
        loadingTxt = text;
        loadingSliderImg = slider;
    }

  private:
    Engine::UiText* loadingTxt = nullptr;
    Engine::UiImage* loadingSliderImg = nullptr;
};

} // namespace Lumora
