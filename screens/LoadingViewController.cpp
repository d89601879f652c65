/*
 * Passes text and progress to the loading screen's elements, skipping absent ones; each showing
 * starts with the bar half full.
 */
#include "screens/LoadingViewController.h"

#include "engine/UiImage.h"
#include "engine/UiText.h"

namespace Lumora
{

void LoadingViewController::OnShow() { SetLoadingAmount(0.5f); }

void LoadingViewController::SetLoadingText(const std::string& text)
{
    if (loadingTxt != nullptr)
    {
        loadingTxt->SetText(text);
    }
}

void LoadingViewController::SetLoadingAmount(float amount)
{
    if (loadingSliderImg != nullptr)
    {
        loadingSliderImg->SetFillAmount(amount);
    }
}

} // namespace Lumora
