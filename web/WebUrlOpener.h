#pragma once

#include "engine/UrlOpener.h"

#include <iostream>
#include <string>

namespace Lumora
{

// Opens web addresses in a new tab of the browser, without handing the game's page to it
// (noopener). An address Engine::WebAddress refuses is not opened, and `log` says so.
class WebUrlOpener : public Engine::UrlOpener
{
  public:
    explicit WebUrlOpener(std::ostream& logStream = std::cerr) : log(logStream) {}

    void OpenUrl(const std::string& url) override;

  private:
    std::ostream& log;
};

} // namespace Lumora
