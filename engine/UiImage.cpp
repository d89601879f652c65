#include "engine/UiImage.h"

#include <cmath>

namespace Engine
{

// NaN is caught first because clamping comparisons cannot order it.
void UiImage::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount); }

} // namespace Engine
