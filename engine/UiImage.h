#pragma once

#include "engine/UiElement.h"

#include <string>

namespace Engine
{

// A coloured picture (or a plain coloured rectangle when it names no picture). A filled image
// shows only part of itself, as bars and timers do: the fill amount says how much, the method
// and origin say from where.
class UiImage : public UiElement
{
  public:
    enum class FillMethod
    {
        None,
        Horizontal,
        Vertical,
        Radial360,
    };
    // Horizontal fills grow from Left or Right, vertical ones from Bottom or Top; a radial fill
    // starts at the named side and sweeps clockwise unless told otherwise.
    enum class FillOrigin
    {
        Left,
        Right,
        Bottom,
        Top,
    };

    // The picture's name; empty draws a plain rectangle of the colour.
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    // Rounded corners, in canvas units; the renderer may draw square corners for 0.
    float cornerRadius = 0.0f;

    float FillAmount() const { return fillAmount; }
    // Clamped to [0, 1]; a value that is not a number counts as empty.
    void SetFillAmount(float amount);

    // A picture shown instead of `sprite` until cleared (an empty name clears it).
    const std::string& OverrideSprite() const { return overrideSprite; }
    void SetOverrideSprite(const std::string& name) { overrideSprite = name; }
    void ClearOverrideSprite() { overrideSprite.clear(); }
    // The picture to draw: the override when set, else `sprite`.
    const std::string& ActiveSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }

  private:
    float fillAmount = 1.0f;
    std::string overrideSprite;
};

} // namespace Engine
