#pragma once

#include "engine/Color.h"
#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/World.h"
#include "scenes/HouseAdSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class Button;
class GameObject;
class RectTransform;
class UiImage;
class UiText;
} // namespace Engine

namespace Lumora
{
class DesignerData;

// The screen the stand-in ad networks show their house ads on: the game advertising itself with
// its own name, characters and level colours. It is a world of its own, with only a canvas, laid
// over the game's picture: a banner strip along the bottom, or a full-screen interstitial or
// rewarded video. While a full-screen ad is up the host sends the pointer here and leaves the
// game standing, as a phone does behind an ad.
//
// Everything runs on the main thread; the networks hear about a close through the callbacks.
class HouseAdStage
{
  public:
    HouseAdStage(const DesignerData& data, const HouseAdSettings& settings, std::uint64_t seed, int screenWidth,
                 int screenHeight);
    HouseAdStage(const HouseAdStage&) = delete;
    HouseAdStage& operator=(const HouseAdStage&) = delete;
    ~HouseAdStage();

    void SetScreenSize(int width, int height);

    void ShowBanner();
    void HideBanner();
    bool BannerShown() const;

    // A full-screen card with a close button after a short wait; `closed` when it is tapped.
    void ShowInterstitial(std::function<void()> closed);
    // A full-screen video with a countdown and a skip button. At the end of the countdown
    // `rewarded` is called and the card offers to close; `closed` tells whether it was watched
    // to the end.
    void ShowRewardedVideo(std::function<void()> rewarded, std::function<void(bool watched)> closed);
    bool FullScreenUp() const { return showing != Showing::Nothing; }
    bool RewardedVideoUp() const { return showing == Showing::RewardedVideo; }

    // One frame of the ads: the pointer set on Input() is sampled, buttons click, the
    // animations and countdowns move on by `step` seconds.
    void Step(float step);
    Engine::InputState& Input() { return world->GetInput(); }
    Engine::World& GetWorld() { return *world; }

    // The Back key (Esc) on a full-screen ad: closes it once it can be closed, skips a video
    // that can be skipped, and does nothing while the ad offers no way out yet. True when the
    // ad took the key.
    bool Back();

    // The buttons of the full-screen ad, when they are up and can be tapped; null otherwise.
    Engine::Button* CloseButton() const;
    Engine::Button* SkipButton() const;

  private:
    enum class Showing
    {
        Nothing,
        Interstitial,
        RewardedVideo,
    };

    // What one card shows: a level's colours and a character.
    struct Look
    {
        Engine::Color top;
        Engine::Color bottom;
        std::vector<Engine::Color> platforms;
        int level = 1;
    };
    struct Character
    {
        std::string name;
        Engine::Color color;
    };

    void Build();
    void BuildBanner(Engine::GameObject& root);
    void BuildCard(Engine::GameObject& root);
    void Dress(const Look& look, const Character& hero);
    void Animate();
    void ShowBannerLine();
    void CloseBtn();
    void SkipBtn();
    void Close(bool watched);
    const Look& PickLook();
    const Character& PickCharacter();

    HouseAdSettings settings;
    std::unique_ptr<Engine::World> world;
    std::vector<Look> looks;
    std::vector<Character> characters;

    Showing showing = Showing::Nothing;
    bool bannerShown = false;
    // Seconds the current full-screen ad has been up, and the banner's clock.
    float shownFor = 0.0f;
    float bannerClock = 0.0f;
    int bannerLine = -1;
    bool rewardGiven = false;
    std::function<void()> onInterstitialClosed;
    std::function<void()> onRewarded;
    std::function<void(bool)> onVideoClosed;

    // The banner strip.
    Engine::GameObject* banner = nullptr;
    Engine::UiImage* bannerBall = nullptr;
    Engine::UiText* bannerHeadline = nullptr;
    Engine::UiText* bannerLineText = nullptr;

    // The full-screen card, shared by both kinds of ad.
    Engine::GameObject* card = nullptr;
    Engine::UiImage* sky = nullptr;
    Engine::UiImage* ground = nullptr;
    Engine::UiText* headline = nullptr;
    Engine::UiText* message = nullptr;
    std::vector<Engine::RectTransform*> platforms;
    std::vector<Engine::UiImage*> platformImages;
    Engine::RectTransform* ball = nullptr;
    Engine::UiImage* ballImage = nullptr;
    std::vector<Engine::RectTransform*> paradeBalls;
    Engine::GameObject* progressTrack = nullptr;
    Engine::UiImage* progress = nullptr;
    Engine::UiText* countdown = nullptr;
    Engine::GameObject* closeButton = nullptr;
    Engine::GameObject* skipButton = nullptr;
    Engine::GameObject* rewardBadge = nullptr;
};

} // namespace Lumora
