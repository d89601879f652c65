#pragma once

#include "app/HostOptions.h"

#include <memory>

namespace Lumora
{
class DesignerData;

// Runs the game in a browser page: the canvas and its pointer, WebGL 2 drawing of the scene and
// the interface, OpenAL sound, settings kept in IndexedDB, and the page's share and links. The
// page's address options arrive as the host options (?autoplay&seed=N&frames=N&levels=N).
class WebRunner
{
  public:
    // Starts loading the stored settings from IndexedDB, which takes the browser a while: called
    // first thing, so the designer data is read meanwhile. Run does it if it was not done.
    static void StartLoadingSettings();
    // Starts the browser's main loop; returns only when the game could not start (1).
    static int Run(const HostOptions& options, std::shared_ptr<const DesignerData> data);
};

} // namespace Lumora
