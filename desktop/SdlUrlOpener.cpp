/*
 * Passes SDL the address as Checked returned it, not the caller's string; a refusal or a failed
 * launch is only logged, as OpenUrl returns nothing to its caller.
 */
#include "desktop/SdlUrlOpener.h"

#include "engine/WebAddress.h"

#include <SDL.h>

namespace Lumora
{

void SdlUrlOpener::OpenUrl(const std::string& url)
{
    const std::string address = Engine::WebAddress::Checked(url);
    if (address.empty())
    {
        log << "Lumora: not opening \"" << Engine::WebAddress::Printable(url)
            << "\": only http and https addresses are opened.\n";
        return;
    }
    if (SDL_OpenURL(address.c_str()) != 0)
    {
        log << "Lumora: could not open " << address << " (" << SDL_GetError() << ").\n";
    }
}

} // namespace Lumora
