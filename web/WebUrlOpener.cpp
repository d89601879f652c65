/*
 * Opens what WebAddress::Checked returns, not the raw url; an empty result counts as refusal and
 * is only logged.
 */
#include "web/WebUrlOpener.h"

#include "engine/WebAddress.h"

// In WebPage.js.
extern "C" void lumora_open_tab(const char* address);

namespace Lumora
{

void WebUrlOpener::OpenUrl(const std::string& url)
{
    const std::string address = Engine::WebAddress::Checked(url);
    if (address.empty())
    {
        log << "Lumora: not opening \"" << Engine::WebAddress::Printable(url)
            << "\": only http and https addresses are opened.\n";
        return;
    }
    // The pointer dies with `address` when OpenUrl returns.
    lumora_open_tab(address.c_str());
}

} // namespace Lumora
