/*
 * Takes a screenshot and offers the game through the share sheet or a prepared web address. The
 * capture coroutine remembers the path of a picture that was written, and NativeShare attaches
 * that file if it still exists. The two web posts build their address from the settings, with the
 * values percent-encoded, and hand it to the URL opener. The sheet, the opener and the capture
 * service may each be null, in which case that step is skipped.
 */
#include "services/ShareManager.h"

#include "engine/RoutineWait.h"
#include "engine/ScreenCapture.h"
#include "engine/ShareSheet.h"
#include "engine/UrlOpener.h"
#include "engine/World.h"
#include "gameplay/GameTrace.h"

#include <filesystem>

using namespace Engine;

namespace Lumora
{

void ShareManager::CreateScreenshot() { StartCoroutine(CRTakeScreenshot()); }

Routine ShareManager::CRTakeScreenshot()
{
    // The capture waits until the frame has been drawn, so the picture shows it complete.
    co_await WaitForEndOfFrame();
    // The game's event, whatever the platform makes of it: a headless run and a window run of
    // the same input give the same trace.
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("screenshot", {{"path", screenshotName}});
    }
    PlatformServices& services = World::Current().Services();
    if (services.screenCapture == nullptr || services.persistentDataPath.empty())
    {
        co_return; // headless: nothing is drawn, so there is nothing to keep
    }
    const std::string path = (std::filesystem::path(services.persistentDataPath) / screenshotName).string();
    if (services.screenCapture->CaptureToPng(path))
    {
        // Set only on success, so a failed capture leaves the path of the previous picture in
        // place.
        screenshotPath = path;
    }
}

void ShareManager::NativeShare()
{
    ShareSheet* sheet = World::Current().Services().shareSheet;
    if (sheet == nullptr)
    {
        return;
    }
    ShareRequest request;
    request.subject = settings.shareSubject;
    request.text = settings.shareText + " " + settings.appUrl;
    // With an error code, exists() reports a failed lookup as false instead of throwing, and the
    // share goes out without a picture.
    std::error_code error;
    if (!screenshotPath.empty() && std::filesystem::exists(screenshotPath, error))
    {
        request.files.push_back({screenshotPath, ""});
    }
    if (GameTrace::Enabled())
    {
        // Emitted after the file check, so the picture flag tells what is really attached.
        GameTrace::Emit("share", {{"kind", std::string("native")}, {"picture", !request.files.empty()}});
    }
    sheet->Share(request);
}

std::string ShareManager::EscapeUrl(const std::string& value)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : value)
    {
        // Bytes above 127 can be negative as plain char; unsigned, the shift below gives a table
        // index from 0 to 15.
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved)
        {
            out += static_cast<char>(c);
        }
        else
        {
            // High half first, then low: a space (0x20) becomes %20, and a two-byte UTF-8 letter
            // such as C3 A9 becomes %C3%A9.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string ShareManager::TwitterAddress() const
{
    return settings.titterAddress + "?text=" + EscapeUrl(settings.textToDisplay) +
           "&lang=" + EscapeUrl(settings.tweetLanguage);
}

std::string ShareManager::FacebookAddress() const
{
    // Every value is escaped: a caption with "&" or "#" would otherwise cut the address short.
    std::string address =
        settings.facebookFeedAddress + "?app_id=" + EscapeUrl(settings.fbAppID) + "&link=" + EscapeUrl(settings.appUrl);
    // With no picture address the parameter is left out altogether rather than sent empty.
    if (!settings.pictureUrl.empty())
    {
        address += "&picture=" + EscapeUrl(settings.pictureUrl);
    }
    address += "&caption=" + EscapeUrl(settings.caption) + "&description=" + EscapeUrl(settings.description);
    return address;
}

void ShareManager::TwitterShare()
{
    // Traced before the opener is looked up, so the event appears even where no address can be
    // opened.
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("share", {{"kind", std::string("twitter")}});
    }
    if (UrlOpener* opener = World::Current().Services().urlOpener)
    {
        opener->OpenUrl(TwitterAddress());
    }
}

void ShareManager::FacebookShare()
{
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("share", {{"kind", std::string("facebook")}});
    }
    if (UrlOpener* opener = World::Current().Services().urlOpener)
    {
        opener->OpenUrl(FacebookAddress());
    }
}

} // namespace Lumora
