#pragma once

#include "engine/ShareSheet.h"

namespace Lumora
{

// The share sheet of the browser: navigator.share where the browser has one (phones), with the
// screenshot when the browser can share files; elsewhere the message goes to the clipboard and a
// note on the page says so. The page is only ever handed text and file contents.
class WebShareSheet : public Engine::ShareSheet
{
  public:
    void Share(const Engine::ShareRequest& request) override;
};

} // namespace Lumora
