#pragma once

#include "app/HostOptions.h"

#include <memory>

namespace Lumora
{
class DesignerData;

class InputRecording;

// Runs the game in a desktop window: SDL2 window and input, OpenGL drawing of the scene and the
// interface, the game's own mixer for sound and the desktop stand-ins of the phone's share sheet and browser.
class DesktopRunner
{
  public:
    // `replay`, when given, is played in the window instead of the player's input.
    static int Run(const HostOptions& options, std::shared_ptr<const DesignerData> data,
                   std::shared_ptr<const InputRecording> replay = nullptr);
};

} // namespace Lumora
