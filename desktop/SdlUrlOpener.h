#pragma once

#include "engine/UrlOpener.h"

#include <iostream>
#include <string>

namespace Lumora
{

// Opens web addresses in the player's browser through SDL_OpenURL, which starts the desktop's
// handler directly with the address as its one argument: no shell ever reads it. Only http and
// https addresses with a host are opened; anything else (files, other programs' schemes,
// addresses with control characters) is refused with a line on `log`.
class SdlUrlOpener : public Engine::UrlOpener
{
  public:
    explicit SdlUrlOpener(std::ostream& logStream = std::cerr) : log(logStream) {}

    void OpenUrl(const std::string& url) override;

    // The address as it goes to the browser, or empty when it is refused. The scheme is
    // lower-cased, and characters that may not stand bare in an address (blanks, quotes,
    // braces, bytes beyond ASCII...) are percent-encoded, as a browser's address bar does.
    static std::string WebAddress(const std::string& url);

  private:
    std::ostream& log;
};

} // namespace Lumora
