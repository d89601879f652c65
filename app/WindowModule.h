#pragma once

#include "app/HostOptions.h"

#include <memory>
#include <string>

namespace Lumora
{

class DesignerData;
class InputRecording;

// The windowed game lives in a module of its own (the desktop platform, the renderer, the
// interface and the sound), opened only when a window is asked for: a headless run or a data
// check never loads the window, sound and GL libraries, nor pays for their start-up. The module
// lies beside the installed program (lib/games/lumora/), or in the build folder beside the program
// built there, found as the designer data is.
class WindowModule
{
  public:
    static constexpr const char* FileName = "lumora-window.so";
    // The module's one entry point, looked up by this name.
    static constexpr const char* EntryName = "LumoraRunWindow";
    using Entry = int (*)(const HostOptions& options, std::shared_ptr<const DesignerData> data,
                          std::shared_ptr<const InputRecording> replay);

    // Opens the module and runs the game in a window; 1, with the reason on standard error, when
    // the module cannot be opened.
    static int Run(const HostOptions& options, std::shared_ptr<const DesignerData> data,
                   std::shared_ptr<const InputRecording> replay);

    // The module's file for a program lying in `programFolder`: in the folder `besideProgram`
    // names from it when that exists, else in the build folder for the program built there,
    // else still beside it, so that the message names where the module was expected.
    static std::string File(const std::string& programFolder, const std::string& besideProgram,
                            const std::string& installedFolder, const std::string& buildFolder);
};

} // namespace Lumora
