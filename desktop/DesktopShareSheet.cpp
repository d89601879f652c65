/*
 * Turns a share request into text on the clipboard and a note to the player. Share runs the steps
 * in order: Present reduces the request to what can be shown, the clipboard is tried, and Note
 * words the outcome. The note then goes to a message box, or to the output stream where no box can
 * be shown.
 */
#include "desktop/DesktopShareSheet.h"

#include <SDL.h>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Lumora
{

DesktopShareSheet::Presentation DesktopShareSheet::Present(const Engine::ShareRequest& request)
{
    Presentation presentation;
    for (const Engine::ShareRequest::File& file : request.files)
    {
        // The error_code overload makes an unreadable path count as missing instead of throwing,
        // so one bad file drops out and the rest are still listed.
        std::error_code error;
        if (!file.path.empty() && std::filesystem::is_regular_file(file.path, error))
        {
            presentation.files.push_back(file.path);
        }
    }
    presentation.clipboardText = request.Message();
    presentation.title = request.title.empty() ? "Share" : request.title;
    presentation.opens = !presentation.files.empty() || !presentation.clipboardText.empty();
    return presentation;
}

std::string DesktopShareSheet::Note(const Presentation& presentation, bool copied)
{
    std::string note;
    if (!presentation.clipboardText.empty())
    {
        note = copied ? "The message is on the clipboard, ready to paste where you share it:\n\n"
                      : "The message could not be put on the clipboard; here it is to copy:\n\n";
        note += presentation.clipboardText + "\n\n";
    }
    if (presentation.files.empty())
    {
        note += "No screenshot yet: one is taken when a level ends.";
    }
    else
    {
        note += presentation.files.size() == 1 ? "The screenshot is saved at:" : "The screenshots are saved at:";
        for (const std::string& file : presentation.files)
        {
            note += "\n" + file;
        }
    }
    return note;
}

void DesktopShareSheet::Share(const Engine::ShareRequest& request)
{
    const Presentation presentation = Present(request);
    if (!presentation.opens)
    {
        return;
    }
    // Without SDL's video subsystem the clipboard and driver calls are skipped, and the note goes
    // to the stream.
    const bool video = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    bool copied = false;
    if (video && !presentation.clipboardText.empty())
    {
        copied = SDL_SetClipboardText(presentation.clipboardText.c_str()) == 0;
    }
    // Built after the clipboard attempt, because its wording depends on whether the copy worked.
    const std::string note = Note(presentation, copied);

    // A message box waits for the player; with no screen to show it on it would wait forever
    // (or pop up on some other display), so headless drivers get the note as text.
    const char* driver = video ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool headless =
        driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    // The call blocks until the box is closed and returns 0 on success; a failure falls through to
    // the stream, so the note is not lost.
    if (!headless && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, presentation.title.c_str(), note.c_str(),
                                              SDL_GL_GetCurrentWindow()) == 0)
    {
        return;
    }
    out << presentation.title << ": " << note << "\n";
}

} // namespace Lumora
