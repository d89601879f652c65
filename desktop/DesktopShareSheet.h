#pragma once

#include "engine/ShareSheet.h"

#include <iostream>
#include <string>
#include <vector>

namespace Lumora
{

// The share sheet of a computer, which has none: the message (subject and text) goes to the
// clipboard, ready to paste into whatever the player shares with, and a message box says so
// and where the screenshot file is. Where no message box can be shown (the offscreen and dummy
// video drivers, or a failure) the same note goes to `out` instead. Nothing is ever handed to
// a shell or another program.
class DesktopShareSheet : public Engine::ShareSheet
{
  public:
    // What one share puts on the clipboard and shows.
    struct Presentation
    {
        // False for a request with no file left and nothing to say: nothing happens.
        bool opens = false;
        std::string clipboardText;
        // The files of the request that exist, in order.
        std::vector<std::string> files;
        std::string title;
    };

    explicit DesktopShareSheet(std::ostream& outStream = std::cout) : out(outStream) {}

    void Share(const Engine::ShareRequest& request) override;

    static Presentation Present(const Engine::ShareRequest& request);
    // The note of the message box; `copied` tells whether the clipboard took the text.
    static std::string Note(const Presentation& presentation, bool copied);

  private:
    std::ostream& out;
};

} // namespace Lumora
