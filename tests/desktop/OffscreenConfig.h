#pragma once

#include "desktop/DesktopHost.h"

// A hidden window at the fixed step a seeded run takes, drawn as fast as the driver goes: the
// same frames on every machine.
inline Lumora::DesktopHostConfig OffscreenConfig()
{
    Lumora::DesktopHostConfig config;
    config.offscreen = true;
    config.frameCap = 0;
    config.vsync = false;
    config.fixedStep = 1.0f / 60.0f;
    return config;
}
