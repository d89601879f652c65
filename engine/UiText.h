#pragma once

#include "engine/UiElement.h"

#include <string>

namespace Engine
{

// A line (or lines, split at '\n') of text drawn inside its rectangle, centred vertically.
// Texts do not catch the pointer unless asked to, so a label never swallows a tap meant for the
// button under it.
class UiText : public UiElement
{
  public:
    enum class Alignment
    {
        Left,
        Center,
        Right,
    };

    UiText() { raycastTarget = false; }

    // Letter height in canvas units.
    float fontSize = 48.0f;
    Alignment alignment = Alignment::Center;
    bool bold = false;

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

  private:
    std::string text;
};

} // namespace Engine
