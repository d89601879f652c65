#pragma once

#include <string>

namespace Engine
{

class LocalClock;
class UrlOpener;
class ShareSheet;
class ScreenCapture;
class PictureLibrary;
class PrimaryAdNetwork;
class SecondaryAdNetwork;

// The phone services the game reaches, as the host provides them: the desktop build plugs in
// its own implementations, tests plug in scriptable fakes. A missing service is a null pointer
// and the game treats it as "not available".
struct PlatformServices
{
    LocalClock* clock = nullptr;
    UrlOpener* urlOpener = nullptr;
    ShareSheet* shareSheet = nullptr;
    ScreenCapture* screenCapture = nullptr;
    PictureLibrary* pictures = nullptr;
    PrimaryAdNetwork* primaryAds = nullptr;
    SecondaryAdNetwork* secondaryAds = nullptr;
    // The application's persistent data folder (settings, screenshot).
    std::string persistentDataPath;
};

} // namespace Engine
