#pragma once

#include "engine/UrlOpener.h"

#include <iostream>
#include <string>

namespace Lumora
{

// Opens web addresses in the player's browser through SDL_OpenURL, which starts the desktop's
// handler directly with the address as its one argument: no shell ever reads it. An address
// Engine::WebAddress refuses is not opened, and `log` says so.
class SdlUrlOpener : public Engine::UrlOpener
{
  public:
    explicit SdlUrlOpener(std::ostream& logStream = std::cerr) : log(logStream) {}

    void OpenUrl(const std::string& url) override;

  private:
    std::ostream& log;
};

} // namespace Lumora
