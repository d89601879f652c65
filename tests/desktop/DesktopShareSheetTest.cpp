/*
 * Checks how a share request becomes what a desktop player is shown. The first two tests need no
 * video: they pass a request through Present, which filters the files and builds the clipboard
 * text and title, then hand that result to Note for the wording. The last test runs Share end to
 * end on SDL's offscreen driver, reading back the real clipboard and a string stream that stands
 * in for standard output.
 */
#include "desktop/DesktopShareSheet.h"

#include "tests/support/TempFolder.h"

#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace Lumora;
using Engine::ShareRequest;

namespace
{

ShareRequest GameShare(const std::string& screenshot)
{
    ShareRequest request;
    request.subject = "Share With";
    request.text = "Can you beat my score!!! https://example.com/lumora";
    request.files.push_back({screenshot, ""});
    return request;
}

} // namespace

TEST(DesktopShareSheet, ThePresentationKeepsOnlyFilesThatExistAndJoinsSubjectAndText)
{
    TempFolder folder;
    const std::string shot = folder.File("screenshot.png");
    std::ofstream(shot) << "png";

    // Four files go in and one comes out: the missing path, the empty path and the folder are all
    // dropped, even though the missing one carries a MIME type.
    ShareRequest request = GameShare(shot);
    request.files.push_back({folder.File("gone.png"), "image/png"});
    request.files.push_back({"", ""});
    request.files.push_back({folder.Path(), ""}); // a folder is not a file to share
    const DesktopShareSheet::Presentation shown = DesktopShareSheet::Present(request);
    EXPECT_TRUE(shown.opens);
    EXPECT_EQ(shown.clipboardText, "Share With\nCan you beat my score!!! https://example.com/lumora");
    // Fatal on purpose, since indexing files[0] on an empty list would be undefined.
    ASSERT_EQ(shown.files.size(), 1u);
    EXPECT_EQ(shown.files[0], shot);
    EXPECT_EQ(shown.title, "Share");

    const std::string note = DesktopShareSheet::Note(shown, true);
    EXPECT_NE(note.find("clipboard"), std::string::npos) << note;
    EXPECT_NE(note.find(request.text), std::string::npos) << note;
    EXPECT_NE(note.find(shot), std::string::npos) << note;
}

TEST(DesktopShareSheet, WhatOpensAndWhatIsSaidDependsOnWhatIsLeft)
{
    struct Case
    {
        const char* subject;
        const char* text;
        const char* title;
        bool opens;
        const char* clipboard;
        const char* shownTitle;
    };
    // The missing screenshot counts for nothing, so the first row has nothing left and does not
    // open, yet its title still falls back to "Share". The other rows have one text part each and
    // expect it without a joining newline.
    const Case cases[] = {
        {"", "", "", false, "", "Share"},
        {"Share With", "", "", true, "Share With", "Share"},
        {"", "Can you beat my score!!!", "Lumora", true, "Can you beat my score!!!", "Lumora"},
    };
    for (const Case& c : cases)
    {
        ShareRequest request;
        request.subject = c.subject;
        request.text = c.text;
        request.title = c.title;
        request.files.push_back({"no/such/screenshot.png", ""});
        const DesktopShareSheet::Presentation shown = DesktopShareSheet::Present(request);
        EXPECT_EQ(shown.opens, c.opens) << c.subject << "|" << c.text;
        EXPECT_EQ(shown.clipboardText, c.clipboard);
        EXPECT_EQ(shown.title, c.shownTitle);
        EXPECT_TRUE(shown.files.empty());
    }
    ShareRequest textOnly;
    textOnly.text = "Can you beat my score!!!";
    const std::string note = DesktopShareSheet::Note(DesktopShareSheet::Present(textOnly), false);
    EXPECT_NE(note.find("could not be put on the clipboard"), std::string::npos) << note;
    EXPECT_NE(note.find("No screenshot yet"), std::string::npos) << note;
}

TEST(DesktopShareSheet, OffscreenTheMessageGoesToTheClipboardAndTheNoteToStandardOutput)
{
    const char* previous = std::getenv("SDL_VIDEODRIVER");
    // Copied because a later setenv may invalidate the pointer getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    // Must come before the video subsystem starts, which is when SDL reads the variable.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();

    TempFolder folder;
    const std::string shot = folder.File("screenshot.png");
    std::ofstream(shot) << "png";
    std::ostringstream out;
    DesktopShareSheet sheet(out);
    sheet.Share(GameShare(shot));
    // Read while video is still up, as SDL's clipboard belongs to that subsystem. The returned
    // buffer is the caller's, so it is copied and then released with SDL_free.
    char* clipboard = SDL_GetClipboardText();
    const std::string copied = clipboard != nullptr ? clipboard : "";
    SDL_free(clipboard);

    // A separate stream, so that text from the first share cannot hide or mimic output from the
    // empty one.
    std::ostringstream quiet;
    DesktopShareSheet(quiet).Share(ShareRequest());

    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // An unset variable is removed again rather than left as an empty string.
    if (previous != nullptr)
    {
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    }
    else
    {
        unsetenv("SDL_VIDEODRIVER");
    }

    EXPECT_EQ(copied, "Share With\nCan you beat my score!!! https://example.com/lumora");
    EXPECT_NE(out.str().find("on the clipboard"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(shot), std::string::npos) << out.str();
    EXPECT_EQ(quiet.str(), "") << "an empty request shows nothing";
}
