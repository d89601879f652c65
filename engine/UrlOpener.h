#pragma once

#include <string>

namespace Engine
{

// Hands a web address to the phone, which opens it in the browser or in an app that handles it.
// Nothing comes back to the game.
class UrlOpener
{
  public:
    virtual ~UrlOpener() = default;

    virtual void OpenUrl(const std::string& url) = 0;
};

} // namespace Engine
