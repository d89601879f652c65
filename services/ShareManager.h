#pragma once

#include "engine/Behaviour.h"

#include <string>

namespace Lumora
{

// Lets the player show the game to others: a screenshot of the moment a level ends, the share
// sheet with a message and the store address, and prepared Twitter and Facebook posts.
class ShareManager : public Engine::Behaviour
{
  public:
    struct Settings
    {
        std::string shareText = "Can you beat my score!!!";
        std::string shareSubject = "Share With";
        std::string appUrl;
        std::string titterAddress = "https://twitter.com/intent/tweet";
        std::string textToDisplay = "Hey Guys! Check out my score: ";
        std::string tweetLanguage = "en";
        std::string facebookFeedAddress = "https://www.facebook.com/dialog/feed";
        std::string fbAppID;
        std::string caption = "Check out My New Score: ";
        std::string pictureUrl;
        std::string description =
            "Enjoy Fun, free games! Challenge yourself or share with friends. Fun and easy to use games.";
    };
    void SetSettings(Settings value) { settings = std::move(value); }

    void CreateScreenshot();
    void NativeShare();
    void TwitterShare();
    void FacebookShare();

    const std::string& AppUrl() const { return settings.appUrl; }
    const std::string& ScreenshotPath() const { return screenshotPath; }

    // The two prepared posts, as opened by TwitterShare and FacebookShare.
    std::string TwitterAddress() const;
    std::string FacebookAddress() const;
    // Percent-encoding for a URL query value (RFC 3986 unreserved characters stay as they are).
    static std::string EscapeUrl(const std::string& value);

  private:
    Engine::Routine CRTakeScreenshot();

    Settings settings;
    std::string screenshotPath;
    const std::string screenshotName = "screenshot.png";
};

} // namespace Lumora
