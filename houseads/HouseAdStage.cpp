/*
 * Builds a small world with its own canvas once, holding a banner strip and a full-screen card,
 * and from then on shows, hides and recolours them. A Show call picks a level's colours and a
 * character, resets the card through Dress, keeps the caller's callbacks and draws the first frame
 * through Animate. Step then moves the clocks, lets Animate derive positions, countdown and
 * buttons from shownFor, and steps the world so that taps reach the buttons. Taps and the Back key
 * both end in Close, which clears the state before it calls back. Work on the objects is done with
 * the stage's world made current.
 */
#include "houseads/HouseAdStage.h"

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/RectTransform.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "scenes/DesignerData.h"
#include "scenes/Palette.h"
#include "scenes/UiFactory.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Lumora
{

using namespace Engine;

namespace
{
// Anchors are fractions of the parent, from (0, 0) at the bottom left to (1, 1) at the top right,
// and positions are offsets from them.
const Vector2 Bottom(0.5f, 0.0f);
const Vector2 Top(0.5f, 1.0f);
const Vector2 Centre(0.5f, 0.5f);

// The column of platforms on a card, bottom to top: where each one stands (canvas units from
// the bottom) and how far it sits from the middle.
constexpr int ColumnPlatforms = 5;
const Vector2 ColumnSpots[ColumnPlatforms] = {
    {-190.0f, 560.0f}, {130.0f, 715.0f}, {-70.0f, 870.0f}, {210.0f, 1025.0f}, {-150.0f, 1180.0f}};
// The row of characters walking across the bottom of a video, above its skip button.
constexpr float ParadeY = 345.0f;
// Seconds of one hop of the ball from a platform to the next.
constexpr float HopSeconds = 0.55f;
// Seconds one line of the banner stays up before the next replaces it.
constexpr float BannerLineSeconds = 6.0f;
// Canvas units between neighbouring walkers. Multiplied by their number it gives the width of the
// loop they walk.
constexpr int ParadeSpacing = 210;

// Blends from a at t = 0 to b at t = 1. The result is opaque whatever the alpha of the two
// colours.
Color Mix(const Color& a, const Color& b, float t)
{
    return Color(Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t), 1.0f);
}

UiText* Label(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
              const std::string& text, float fontSize, Color color = Color::White(), bool bold = false)
{
    RectTransform* rect = UiFactory::Rect(world, parent, name, anchor, position, size);
    return UiFactory::Text(*rect, text, fontSize, color, bold);
}

// The icon and the text are both optional, and an empty string leaves that child out: the close
// button has an icon alone, the skip button text alone. Their sizes follow the height, so a button
// 112 high gets letters of about 47.
GameObject* PillButton(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                       Vector2 size, Color color, const std::string& icon, const std::string& text,
                       std::function<void()> onClick)
{
    RectTransform* rect = UiFactory::Rect(world, parent, name, anchor, position, size);
    Button* button = UiFactory::Button(*rect, color, size.y * 0.5f);
    button->AddListener(std::move(onClick));
    if (!icon.empty())
    {
        RectTransform* picture = UiFactory::Rect(world, rect->GetGameObject(), "Icon", Centre, {0.0f, 0.0f},
                                                 {size.y * 0.55f, size.y * 0.55f});
        UiFactory::Image(*picture, Color::White())->sprite = icon;
    }
    if (!text.empty())
    {
        Label(world, rect->GetGameObject(), "Text", Centre, {0.0f, 0.0f}, size, text, size.y * 0.42f, Color::White(),
              true);
    }
    return &rect->GetGameObject();
}

// A button counts as tappable when it exists, is active together with its parents and is
// interactable. A hidden card therefore makes its buttons untappable without touching them one by
// one.
bool Tappable(const GameObject* object)
{
    if (object == nullptr || !object->ActiveInHierarchy())
    {
        return false;
    }
    const Button* button = object->GetComponent<Button>();
    return button != nullptr && button->IsInteractableInHierarchy();
}
} // namespace

HouseAdStage::HouseAdStage(const DesignerData& data, const HouseAdSettings& adSettings, std::uint64_t seed,
                           int screenWidth, int screenHeight)
    : settings(adSettings)
{
    // The designer data is copied into looks and characters here, so nothing reads it after
    // construction.
    for (const LevelConfig& level : data.levels)
    {
        Look look;
        look.top = level.BackgroundTopColor();
        look.bottom = level.BackgroundBottomColor();
        for (const PlatformColorsConfig& pair : level.ListPlatformColorsConfig())
        {
            look.platforms.push_back(pair.PlatformColor());
        }
        // Dress takes an index modulo the number of platform colours, so a look must have at least
        // one.
        if (look.platforms.empty())
        {
            look.platforms.push_back(Color::White());
        }
        look.level = std::max(1, level.MinLevel());
        looks.push_back(look);
    }
    // PickLook and PickCharacter index into these lists without a check. One built-in entry each
    // keeps them from being empty when the data has no levels or characters.
    if (looks.empty())
    {
        looks.push_back({Color(0.55f, 0.78f, 1.0f, 1.0f), Color(1.0f, 0.85f, 0.9f, 1.0f), {Color::White()}, 1});
    }
    for (const CharacterData& character : data.characters)
    {
        characters.push_back({character.characterName, character.color});
    }
    if (characters.empty())
    {
        characters.push_back({"Classic", Color::White()});
    }

    // The game's world stays the current one: this world is only made current while it is
    // built and stepped.
    World::CurrentScope keep(World::HasCurrent() ? &World::Current() : nullptr);
    WorldOptions options;
    // Looks and characters are drawn from this world's random numbers, so the seed fixes which
    // ones a run shows.
    options.seed = seed;
    options.screenWidth = screenWidth;
    options.screenHeight = screenHeight;
    world = std::make_unique<World>(options);
    World::CurrentScope use(world.get());
    Build();
}

HouseAdStage::~HouseAdStage()
{
    // The world is destroyed here and not with the members, so that the scope is still alive and
    // can put the caller's world back afterwards.
    World::CurrentScope keep(World::HasCurrent() ? &World::Current() : nullptr);
    world.reset();
}

void HouseAdStage::SetScreenSize(int width, int height) { world->SetScreenSize(width, height); }

void HouseAdStage::Build()
{
    // The banner and the card hang under one canvas and are created once. Showing an ad switches
    // them on and off, which keeps the raw pointers in the members valid for the life of the
    // world.
    GameObject* root = world->CreateGameObject("HouseAds");
    root->AddComponent<Canvas>()->sortingOrder = 100;
    root->AddComponent<RectTransform>();
    BuildBanner(*root);
    BuildCard(*root);
}

void HouseAdStage::BuildBanner(GameObject& root)
{
    // The strip is placed by its centre, so half its height above the bottom edge makes it stand
    // exactly on that edge.
    const float height = Canvas::BannerBandHeight;
    RectTransform* strip =
        UiFactory::Rect(*world, root, "HouseBanner", Bottom, {0.0f, height * 0.5f}, {Canvas::ReferenceWidth, height});
    UiFactory::Image(*strip, Palette::AdInk);
    banner = &strip->GetGameObject();

    // A light disc behind the ball, so a dark character still stands out on the strip.
    RectTransform* halo = UiFactory::Rect(*world, *banner, "Halo", {0.0f, 0.5f}, {95.0f, 0.0f}, {124.0f, 124.0f});
    UiFactory::Image(*halo, Color(1.0f, 1.0f, 1.0f, 0.85f))->sprite = "circle";
    RectTransform* ballRect = UiFactory::Rect(*world, *banner, "Ball", {0.0f, 0.5f}, {95.0f, 0.0f}, {104.0f, 104.0f});
    bannerBall = UiFactory::Image(*ballRect, characters.front().color);
    bannerBall->sprite = "ball";
    bannerHeadline = Label(*world, *banner, "Headline", {0.0f, 0.5f}, {455.0f, 28.0f}, {500.0f, 64.0f}, "LUMORA", 54.0f,
                           Color::White(), true);
    bannerHeadline->alignment = UiText::Alignment::Left;
    bannerLineText =
        Label(*world, *banner, "Line", {0.0f, 0.5f}, {455.0f, -32.0f}, {500.0f, 48.0f}, "", 34.0f, Palette::AdMint);
    bannerLineText->alignment = UiText::Alignment::Left;

    // The banner's own call to action is part of its picture; a tap on it does nothing here.
    RectTransform* play = UiFactory::Rect(*world, *banner, "Play", {1.0f, 0.5f}, {-150.0f, 0.0f}, {220.0f, 88.0f});
    UiFactory::Image(*play, Palette::AdMint, 44.0f)->raycastTarget = false;
    Label(*world, play->GetGameObject(), "Text", Centre, {0.0f, 0.0f}, {220.0f, 88.0f}, "PLAY", 40.0f, Palette::AdInk,
          true);
    RectTransform* tag = UiFactory::Rect(*world, *banner, "AdTag", {0.0f, 1.0f}, {34.0f, -20.0f}, {56.0f, 32.0f});
    UiFactory::Image(*tag, Palette::AdGold, 6.0f);
    Label(*world, tag->GetGameObject(), "Text", Centre, {0.0f, 0.0f}, {56.0f, 32.0f}, "AD", 22.0f, Palette::AdInk,
          true);
    // Stays hidden until a network calls ShowBanner, which also writes the first line.
    banner->SetActive(false);
}

void HouseAdStage::BuildCard(GameObject& root)
{
    RectTransform* cardRect = UiFactory::Stretch(*world, root, "HouseAdCard");
    card = &cardRect->GetGameObject();
    sky = UiFactory::Image(*cardRect, Color::White());
    // With its centre at 380 and a height of 760, the ground fills the card from the bottom edge
    // up to 760.
    RectTransform* groundRect =
        UiFactory::Rect(*world, *card, "Ground", Bottom, {0.0f, 380.0f}, {Canvas::ReferenceWidth, 760.0f});
    ground = UiFactory::Image(*groundRect, Color::White());
    // The ground, platforms, ball and walkers are decoration and take no pointer hits, so they
    // can't catch a tap meant for a button.
    ground->raycastTarget = false;

    for (int i = 0; i < ColumnPlatforms; ++i)
    {
        RectTransform* platform =
            UiFactory::Rect(*world, *card, "Platform" + std::to_string(i + 1), Bottom, ColumnSpots[i], {340.0f, 60.0f});
        platformImages.push_back(UiFactory::Image(*platform, Color::White(), 30.0f));
        platformImages.back()->raycastTarget = false;
        platforms.push_back(platform);
    }
    // The start position hardly matters, as Animate places the ball before the card's first frame.
    ball = UiFactory::Rect(*world, *card, "Ball", Bottom, ColumnSpots[0], {120.0f, 120.0f});
    ballImage = UiFactory::Image(*ball, Color::White());
    ballImage->sprite = "ball";
    ballImage->raycastTarget = false;

    // One walker for each character. All start at x = 0, and Animate spreads them out by their
    // index.
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        RectTransform* parade =
            UiFactory::Rect(*world, *card, "Parade" + std::to_string(i + 1), Bottom, {0.0f, ParadeY}, {130.0f, 130.0f});
        UiImage* picture = UiFactory::Image(*parade, characters[i].color);
        picture->sprite = "ball";
        picture->raycastTarget = false;
        // The name is a child of the ball, so it walks and bounces along with it.
        Label(*world, parade->GetGameObject(), "Name", Centre, {0.0f, -100.0f}, {200.0f, 50.0f}, characters[i].name,
              34.0f, Color::White(), true);
        paradeBalls.push_back(parade);
    }

    RectTransform* tag = UiFactory::Rect(*world, *card, "AdTag", {0.0f, 1.0f}, {90.0f, -90.0f}, {96.0f, 56.0f});
    UiFactory::Image(*tag, Palette::AdGold, 10.0f);
    Label(*world, tag->GetGameObject(), "Text", Centre, {0.0f, 0.0f}, {96.0f, 56.0f}, "AD", 36.0f, Palette::AdInk,
          true);
    headline = Label(*world, *card, "Headline", Top, {0.0f, -300.0f}, {1000.0f, 190.0f}, "LUMORA", 160.0f,
                     Color::White(), true);
    // The message and the countdown start empty because their text depends on the ad. Both Show
    // methods fill the message, and Animate writes the countdown.
    message = Label(*world, *card, "Message", Top, {0.0f, -450.0f}, {1000.0f, 90.0f}, "", 56.0f);
    countdown =
        Label(*world, *card, "Countdown", Top, {0.0f, -550.0f}, {1000.0f, 80.0f}, "", 50.0f, Color::White(), true);

    RectTransform* track = UiFactory::Rect(*world, *card, "Progress", Top, {0.0f, -30.0f}, {1000.0f, 18.0f});
    UiFactory::Image(*track, Palette::AdShade, 9.0f);
    progressTrack = &track->GetGameObject();
    // The fill is stretched over the whole track, and its fill amount decides how much of it
    // shows, from the left.
    RectTransform* fill = UiFactory::Stretch(*world, *progressTrack, "Fill");
    progress = UiFactory::Image(*fill, Color::White(), 9.0f);
    progress->fillMethod = UiImage::FillMethod::Horizontal;
    progress->fillOrigin = UiImage::FillOrigin::Left;

    RectTransform* badge = UiFactory::Rect(*world, *card, "RewardEarned", Centre, {0.0f, 120.0f}, {760.0f, 300.0f});
    UiFactory::Image(*badge, Color(1.0f, 1.0f, 1.0f, 0.95f), 48.0f);
    rewardBadge = &badge->GetGameObject();
    RectTransform* coin = UiFactory::Rect(*world, *rewardBadge, "Coin", Centre, {0.0f, 60.0f}, {120.0f, 120.0f});
    UiFactory::Image(*coin, Palette::AdGold)->sprite = "coin";
    Label(*world, *rewardBadge, "Text", Centre, {0.0f, -75.0f}, {720.0f, 90.0f}, "REWARD EARNED!", 64.0f,
          Palette::AdInk, true);

    // The listeners capture this stage. That holds because the stage owns the world with the
    // buttons in it and destroys it in its own destructor.
    closeButton = PillButton(*world, *card, "AdCloseButton", {1.0f, 1.0f}, {-100.0f, -100.0f}, {130.0f, 130.0f},
                             Palette::AdShade, "close", "", [this] { CloseBtn(); });
    skipButton = PillButton(*world, *card, "AdSkipButton", {1.0f, 0.0f}, {-190.0f, 120.0f}, {280.0f, 112.0f},
                            Palette::AdShade, "", "SKIP", [this] { SkipBtn(); });
    card->SetActive(false);
}

const HouseAdStage::Look& HouseAdStage::PickLook()
{
    // The cast index must stay below the size, so this relies on Range leaving out its upper
    // bound. Each call uses up a random number, so an added or removed call changes every later
    // pick of a seeded run.
    return looks[static_cast<std::size_t>(world->GetRandom().Range(0, static_cast<int>(looks.size())))];
}

const HouseAdStage::Character& HouseAdStage::PickCharacter()
{
    return characters[static_cast<std::size_t>(world->GetRandom().Range(0, static_cast<int>(characters.size())))];
}

void HouseAdStage::ShowBanner()
{
    // The networks call in during the game's frame: the stage's objects belong to its own world.
    World::CurrentScope use(world.get());
    bannerShown = true;
    banner->SetActive(true);
    // bannerLine is -1 until the first showing. A banner that comes back after HideBanner keeps
    // the line it had, and its clock goes on from where it stood.
    if (bannerLine < 0)
    {
        ShowBannerLine();
    }
}

void HouseAdStage::HideBanner()
{
    World::CurrentScope use(world.get());
    bannerShown = false;
    banner->SetActive(false);
}

bool HouseAdStage::BannerShown() const { return bannerShown; }

void HouseAdStage::ShowBannerLine()
{
    // Goes from -1 to 0 the first time, then round through 1, 2 and 3 back to 0.
    bannerLine = (bannerLine + 1) % 4;
    const Character& hero = PickCharacter();
    bannerBall->color = hero.color;
    // The look is drawn for every line, though one line uses its level. Each change of line thus
    // takes the same picks from the random numbers.
    const int level = PickLook().level;
    switch (bannerLine)
    {
    case 0:
        bannerLineText->SetText("Climb the sky, bounce by bounce");
        break;
    case 1:
        // The hero is counted out of the rest: with 8 characters the line offers one by name and 7
        // more.
        bannerLineText->SetText("Unlock " + hero.name + " and " + std::to_string(characters.size() - 1) +
                                " more balls");
        break;
    case 2:
        // Early levels would make a poor promise, so level 3 is shown as 10, while level 40 stays
        // 40.
        bannerLineText->SetText("Level " + std::to_string(std::max(level, 10)) + " is waiting for you");
        break;
    default:
        bannerLineText->SetText("Free coins every day");
        break;
    }
}

// Puts the shared card back to its starting state for either kind of ad. The caller sets showing,
// the texts and the buttons afterwards, and then calls Animate.
void HouseAdStage::Dress(const Look& look, const Character& hero)
{
    // The level's colours, deepened so white letters read on every one of them.
    sky->color = Mix(look.top, Palette::AdInk, 0.45f);
    ground->color = Mix(look.bottom, Palette::AdInk, 0.3f);
    for (std::size_t i = 0; i < platformImages.size(); ++i)
    {
        // Colours repeat when the level has fewer than there are platforms: with three, the five
        // platforms take colours 0, 1, 2, 0 and 1.
        platformImages[i]->color = look.platforms[i % look.platforms.size()];
    }
    ballImage->color = hero.color;
    // The clock and the reward flag belong to one showing. Left over from the last video, they
    // would end the new one at once or hold back its reward.
    shownFor = 0.0f;
    rewardGiven = false;
    card->SetActive(true);
    rewardBadge->SetActive(false);
}

// Replaces whatever the card was showing without calling the earlier callback, so a caller must
// check FullScreenUp first.
void HouseAdStage::ShowInterstitial(std::function<void()> closed)
{
    World::CurrentScope use(world.get());
    const Look& look = PickLook();
    Dress(look, PickCharacter());
    showing = Showing::Interstitial;
    onInterstitialClosed = std::move(closed);
    // A look from level 12 asks for level 60. Anything below 10 counts as 10 and asks for level
    // 50.
    message->SetText("Can you reach level " + std::to_string(std::max(look.level, 10) * 5) + "?");
    progressTrack->SetActive(false);
    skipButton->SetActive(false);
    closeButton->SetActive(false);
    // The wait for the close button counts down where the button will appear.
    RectTransform* count = countdown->GetGameObject().GetComponent<RectTransform>();
    count->SetAnchors({1.0f, 1.0f});
    count->SetAnchoredPosition({-100.0f, -100.0f});
    count->SetSizeDelta({130.0f, 130.0f});
    // Sets the positions, the countdown and the close button now, so the card doesn't appear with
    // the last ad's state before the next Step.
    Animate();
}

void HouseAdStage::ShowRewardedVideo(std::function<void()> rewarded, std::function<void(bool watched)> closed)
{
    World::CurrentScope use(world.get());
    Dress(PickLook(), PickCharacter());
    showing = Showing::RewardedVideo;
    onRewarded = std::move(rewarded);
    onVideoClosed = std::move(closed);
    message->SetText("Meet all " + std::to_string(characters.size()) + " balls");
    progressTrack->SetActive(true);
    skipButton->SetActive(true);
    closeButton->SetActive(false);
    // An interstitial leaves the countdown in the corner, so the video moves it back under the
    // message.
    RectTransform* count = countdown->GetGameObject().GetComponent<RectTransform>();
    count->SetAnchors(Top);
    count->SetAnchoredPosition({0.0f, -550.0f});
    count->SetSizeDelta({1000.0f, 80.0f});
    Animate();
}

void HouseAdStage::Step(float step)
{
    World::CurrentScope use(world.get());
    if (bannerShown)
    {
        // The banner's clock runs only while the banner is shown, and that includes the time it
        // spends behind a full-screen ad.
        bannerClock += step;
        if (bannerClock >= BannerLineSeconds)
        {
            bannerClock = 0.0f;
            ShowBannerLine();
        }
    }
    if (FullScreenUp())
    {
        // The clock and Animate come before the world's step, so a close button that appears in
        // this frame can already be tapped in it.
        shownFor += step;
        Animate();
    }
    // Input, then the buttons: a close tapped in this frame takes effect now.
    world->Step(step);
}

void HouseAdStage::Animate()
{
    // The ball hops up the column and starts again at the bottom.
    const float hops = shownFor / HopSeconds;
    // A hop starts from every platform but the last, which keeps from + 1 inside the array. At 2.5
    // seconds hops is about 4.55: four hops are done, so the ball is back on the first platform
    // and a little over halfway to the second.
    const int from = static_cast<int>(hops) % (ColumnPlatforms - 1);
    const float t = hops - std::floor(hops);
    // The ball's radius of 60 and half a platform's height of 30 make 90. At 85 the ball sinks
    // slightly into the platform and looks as if it rests on it.
    const Vector2 a = ColumnSpots[from] + Vector2(0.0f, 85.0f);
    const Vector2 b = ColumnSpots[from + 1] + Vector2(0.0f, 85.0f);
    // A parabola added to the straight line between the platforms: 0 at both ends, 180 a quarter
    // of the way and 240 at the middle.
    const float arc = 4.0f * t * (1.0f - t) * 240.0f;
    ball->SetAnchoredPosition(Vector2(Mathf::Lerp(a.x, b.x, t), Mathf::Lerp(a.y, b.y, t) + arc));

    // The characters walk across the bottom of the screen, wrapping round.
    const float span = static_cast<float>(paradeBalls.size() * ParadeSpacing);
    for (std::size_t i = 0; i < paradeBalls.size(); ++i)
    {
        float x = static_cast<float>(i * ParadeSpacing) - shownFor * 160.0f;
        // fmod keeps the sign of x, so a walker that has gone past the left end needs one span
        // added. With three characters the span is 630: after one second the first is at -160,
        // which becomes 470, and centring puts it at 260.
        x = std::fmod(x, span);
        if (x < 0.0f)
        {
            x += span;
        }
        // The absolute sine gives bounces from 0 to 30 units, and the shift of 0.4 seconds per
        // walker keeps them out of step.
        const float bounce = std::fabs(std::sin((shownFor + static_cast<float>(i) * 0.4f) * 5.0f)) * 30.0f;
        paradeBalls[i]->SetAnchoredPosition(Vector2(x - span * 0.5f + ParadeSpacing * 0.5f, ParadeY + bounce));
    }
    if (showing == Showing::Interstitial)
    {
        // Rounded up, so the number never reads 0 while the button is missing: with 2.5 seconds
        // left it shows 3. The text empties in the same frame as the button takes its place.
        const float wait = settings.interstitialCloseDelay - shownFor;
        closeButton->SetActive(wait <= 0.0f);
        countdown->SetText(wait > 0.0f ? std::to_string(static_cast<int>(std::ceil(wait))) : "");
        return;
    }
    if (showing != Showing::RewardedVideo)
    {
        return;
    }
    const float length = settings.rewardedVideoSeconds;
    const float left = length - shownFor;
    // The clock runs on after the end while the card waits to be closed, so the fraction is held
    // at 1.
    progress->SetFillAmount(Mathf::Clamp01(shownFor / length));
    if (left > 0.0f)
    {
        countdown->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))));
        return;
    }
    // Animate keeps running after the countdown has ended, and the flag makes the reward happen
    // once per showing. From here on the skip button is gone, so the way out is the close button,
    // which reports the video as watched.
    if (!rewardGiven)
    {
        rewardGiven = true;
        countdown->SetText("");
        rewardBadge->SetActive(true);
        skipButton->SetActive(false);
        closeButton->SetActive(true);
        if (onRewarded)
        {
            // Called last, when the flag, badge and buttons are already in their final state.
            onRewarded();
        }
    }
}

Button* HouseAdStage::CloseButton() const
{
    return Tappable(closeButton) ? closeButton->GetComponent<Button>() : nullptr;
}

Button* HouseAdStage::SkipButton() const { return Tappable(skipButton) ? skipButton->GetComponent<Button>() : nullptr; }

bool HouseAdStage::Back()
{
    if (!FullScreenUp())
    {
        return false;
    }
    World::CurrentScope use(world.get());
    // Both checks go by what can be tapped now, so the key can do no more than a finger could.
    if (CloseButton() != nullptr)
    {
        CloseBtn();
    }
    else if (SkipButton() != nullptr)
    {
        SkipBtn();
    }
    // The key counts as taken even when the ad offers no way out yet, so that it doesn't reach the
    // game behind.
    return true;
}

// Watched means that the reward was given. An interstitial has no such result, and Close ignores
// the value for it.
void HouseAdStage::CloseBtn() { Close(showing == Showing::RewardedVideo && rewardGiven); }

void HouseAdStage::SkipBtn() { Close(false); }

void HouseAdStage::Close(bool watched)
{
    // The state is cleared before the callback runs, so a callback sees no ad up and may show the
    // next one without having it wiped here.
    const Showing was = showing;
    showing = Showing::Nothing;
    card->SetActive(false);
    if (was == Showing::Interstitial && onInterstitialClosed)
    {
        // Moved into a local first: if the callback shows another ad, the member is assigned anew
        // while this function is still running.
        std::function<void()> closed = std::move(onInterstitialClosed);
        closed();
    }
    else if (was == Showing::RewardedVideo && onVideoClosed)
    {
        std::function<void(bool)> closed = std::move(onVideoClosed);
        // A skipped video still holds its reward callback. Dropping it releases what it captured.
        onRewarded = nullptr;
        closed(watched);
    }
}

} // namespace Lumora
