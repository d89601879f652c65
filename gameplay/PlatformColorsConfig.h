/*
 * Holds two colours that are fixed at construction and handed out by reference, so a platform's
 * body and inner part can be coloured as a matching pair.
 */
#pragma once

#include "engine/Color.h"

namespace Lumora
{

// One colour pair of the platforms: the body and its inner part.
class PlatformColorsConfig
{
  public:
    // Both start white, so a caller may fill in just one.
    struct Fields
    {
        Engine::Color platformColor = Engine::Color::White();
        Engine::Color platformInnerColor = Engine::Color::White();
    };

    PlatformColorsConfig() : PlatformColorsConfig(Fields{}) {}
    explicit PlatformColorsConfig(const Fields& fields)
        : platformColor(fields.platformColor), platformInnerColor(fields.platformInnerColor)
    {
    }

    const Engine::Color& PlatformColor() const { return platformColor; }
    const Engine::Color& PlatformInnerColor() const { return platformInnerColor; }

  private:
    Engine::Color platformColor;
    Engine::Color platformInnerColor;
};

} // namespace Lumora
