#pragma once

#include <string>

namespace Engine
{

// The checks every platform makes before it hands a web address to a browser. Only http and
// https addresses with a host are ever opened: never files, other programs' schemes or
// addresses with control characters in them.
class WebAddress
{
  public:
    // The address as it goes to the browser, or empty when it is refused. The scheme is
    // lower-cased, and characters that may not stand bare in an address (blanks, quotes,
    // braces, bytes beyond ASCII...) are percent-encoded, as a browser's address bar does.
    static std::string Checked(const std::string& url);
    // For messages: the refused address as the player can read it, without control characters.
    static std::string Printable(const std::string& text);
};

} // namespace Engine
