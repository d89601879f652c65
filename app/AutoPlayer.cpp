#include "app/AutoPlayer.h"

#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/RectTransform.h"
#include "engine/World.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PlayerController.h"
#include "houseads/HouseAdStage.h"
#include "screens/IngameViewController.h"
#include "screens/ViewController.h"
#include "screens/ViewManager.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace Engine;

namespace Lumora
{

namespace
{
// The platform the ball will land on next: the lowest one placed above its last landing.
const PlatformController* NextPlatform(const IngameManager& level, float targetY)
{
    const PlatformController* best = nullptr;
    float bestY = 0.0f;
    for (const PlatformController* p : level.ListPlatformControl())
    {
        if (!p->GetGameObject().ActiveInHierarchy())
        {
            continue;
        }
        const float y = p->GetTransform().Position().y;
        if (y > targetY + 0.5f && (best == nullptr || y < bestY))
        {
            best = p;
            bestY = y;
        }
    }
    return best;
}
bool IsUp(const GameObject* screen) { return screen != nullptr && screen->ActiveInHierarchy(); }

// A button a person can tap: on screen, done growing in, and accepting taps.
Button* Tappable(const GameObject* root, const std::string& name)
{
    if (!IsUp(root))
    {
        return nullptr;
    }
    for (int i = 0; i < root->GetTransform().ChildCount(); ++i)
    {
        const GameObject& child = root->GetTransform().GetChild(i)->GetGameObject();
        if (!child.ActiveInHierarchy())
        {
            continue;
        }
        if (child.Name() == name)
        {
            Button* button = child.GetComponent<Button>();
            const Vector3 scale = child.GetTransform().LossyScale();
            if (button != nullptr && button->IsInteractableInHierarchy() && button->IsActiveAndEnabled() &&
                std::fabs(scale.x) > 0.3f && std::fabs(scale.y) > 0.3f)
            {
                return button;
            }
        }
        if (Button* found = Tappable(&child, name))
        {
            return found;
        }
    }
    return nullptr;
}

GameObject* FindUp(GameObject* root, const std::string& name)
{
    if (!IsUp(root))
    {
        return nullptr;
    }
    for (int i = 0; i < root->GetTransform().ChildCount(); ++i)
    {
        GameObject& child = root->GetTransform().GetChild(i)->GetGameObject();
        if (child.Name() == name)
        {
            return IsUp(&child) ? &child : nullptr;
        }
    }
    return nullptr;
}
} // namespace

void AutoPlayer::SetSeed(std::uint64_t seed) { random.Seed(seed ^ 0xa0701a7e5ULL); }

void AutoPlayer::SetSkill(const PlayerSkill& newSkill, std::uint64_t seed)
{
    skill = newSkill;
    skillRandom.Seed(seed ^ 0x5c111ed0ULL);
    steeringFactor = 1.0f + skill.steeringHabit * (2.0f * skillRandom.Value() - 1.0f);
    seenCount = 0;
    seenAt = 0;
    aimError = 0.0f;
}

float AutoPlayer::AimDraw()
{
    // Four even draws add up to nearly a bell curve of standard deviation one.
    float sum = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        sum += skillRandom.Value();
    }
    return (sum - 2.0f) * 1.7320508f;
}

float AutoPlayer::PerceivedTargetX(float targetX, bool newTarget)
{
    // The eye lags: the player steers for where the platform was a reaction time ago, which
    // after a landing is still the platform just left.
    const int capacity = static_cast<int>(seenTargetX.size());
    seenTargetX[static_cast<size_t>(seenAt)] = targetX;
    seenAt = (seenAt + 1) % capacity;
    seenCount = std::min(seenCount + 1, capacity);
    const int lag =
        std::min({static_cast<int>(std::lround(skill.reactionSeconds * 60.0f)), seenCount - 1, capacity - 1});
    const float seen = seenTargetX[static_cast<size_t>((seenAt - 1 - lag + capacity) % capacity)];
    // A fresh misjudgement for every jump, wandering a little while the ball flies.
    if (newTarget)
    {
        aimError = skill.aimNoise * AimDraw();
    }
    aimError += skill.aimNoise * 0.05f * AimDraw();
    return seen + aimError;
}

void AutoPlayer::BeforeAdFrame(HouseAdStage& stage)
{
    World& adWorld = stage.GetWorld();
    if (tapping)
    {
        tapping = false;
        adWorld.GetInput().SetPointer(false, finger.x, finger.y);
        return;
    }
    const float dt =
        adWorld.GetTime().UnscaledDeltaTime() > 0.0f ? adWorld.GetTime().UnscaledDeltaTime() : 1.0f / 60.0f;
    if (!adPlanned)
    {
        // A person looks at the ad a moment before reaching for its buttons; some skip a
        // video after a few seconds, others sit it out for the reward.
        adPlanned = true;
        watchesVideo = random.Value() < 0.55f;
        adWait = stage.RewardedVideoUp() && !watchesVideo ? 1.0f + 3.0f * random.Value() : 0.4f + random.Value();
    }
    adWait -= dt;
    Button* target = stage.CloseButton();
    if (target == nullptr && stage.RewardedVideoUp() && !watchesVideo)
    {
        target = stage.SkipButton();
    }
    if (target == nullptr || adWait > 0.0f)
    {
        adWorld.GetInput().SetPointer(false, finger.x, finger.y);
        return;
    }
    {
        World::CurrentScope use(&adWorld);
        Tap(adWorld, *target);
    }
    adWait = 0.5f;
}

void AutoPlayer::BeforeFrame(World& world)
{
    adPlanned = false;
    // Each visit of the title screen is a new visit of the daily reward, however short the
    // screens between were.
    ViewManager* views = ViewManager::Instance();
    if (views == nullptr || views->HomeViewController() == nullptr ||
        !IsUp(&views->HomeViewController()->GetGameObject()))
    {
        visitedRewards = false;
        claimedReward = false;
        rewardsPlanned = false;
    }
    if (tapping)
    {
        // Lift the finger: press and release on the same button is a click.
        tapping = false;
        held = false;
        world.GetInput().SetPointer(false, finger.x, finger.y);
        return;
    }
    const PlayerController* ball = PlayerController::Instance();
    if (ball != nullptr && ball->PlayerState() == Player_Living)
    {
        screenWait = 0.6f;
        SteerBall(world);
        world.GetInput().SetPointer(held, finger.x, finger.y);
        return;
    }
    held = false;
    if (screenWait > 0.0f)
    {
        screenWait -= world.GetTime().UnscaledDeltaTime() > 0.0f ? world.GetTime().UnscaledDeltaTime() : 1.0f / 60.0f;
        world.GetInput().SetPointer(false, finger.x, finger.y);
        return;
    }
    if (Button* button = ChooseButton())
    {
        Tap(world, *button);
        screenWait = 0.8f;
        return;
    }
    world.GetInput().SetPointer(false, finger.x, finger.y);
}

Button* AutoPlayer::ChooseButton()
{
    ViewManager* views = ViewManager::Instance();
    if (views == nullptr)
    {
        return nullptr;
    }
    GameObject* home = views->HomeViewController() != nullptr ? &views->HomeViewController()->GetGameObject() : nullptr;
    GameObject* ingame =
        views->IngameViewController() != nullptr ? &views->IngameViewController()->GetGameObject() : nullptr;

    GameObject* endGame = FindUp(ingame, "EndGameView");
    if (endGame == nullptr)
    {
        endScreenPlanned = false;
    }
    if (endGame != nullptr)
    {
        if (!endScreenPlanned)
        {
            endScreenPlanned = true;
            wantsDoubleCoins = random.Value() < 0.5f;
            goesHome = random.Value() < 0.2f;
        }
        GameObject* midBar = FindUp(endGame, "MidBar");
        if (wantsDoubleCoins)
        {
            if (Button* doubleCoins = Tappable(midBar, "DoubleButton"))
            {
                wantsDoubleCoins = false;
                return doubleCoins;
            }
        }
        // Claim the coins of the level first, then play on (or look in at the title).
        if (Button* claim = Tappable(midBar, "ClaimButton"))
        {
            return claim;
        }
        if (goesHome)
        {
            if (Button* homeButton = Tappable(endGame, "HomeButton"))
            {
                return homeButton;
            }
        }
        return Tappable(endGame, "PlayButton");
    }
    if (GameObject* revive = FindUp(ingame, "ReviveView"))
    {
        if (Button* watch = Tappable(revive, "ReviveButton"))
        {
            return watch;
        }
        return Tappable(revive, "CloseButton");
    }
    if (IsUp(home))
    {
        if (GameObject* rewards = FindUp(home, "DailyRewardView"))
        {
            if (!rewardsPlanned)
            {
                rewardsPlanned = true;
                wantsFreeCoins = random.Value() < 0.5f;
            }
            if (wantsFreeCoins)
            {
                if (Button* freeCoins = Tappable(rewards, "FreeCoinsButton"))
                {
                    wantsFreeCoins = false;
                    return freeCoins;
                }
            }
            // One claim per visit: a day that stays claimable (an empty calendar) must not keep
            // the player at the panel.
            if (!claimedReward)
            {
                if (Button* claim = Tappable(rewards, "ClaimButton"))
                {
                    claimedReward = true;
                    return claim;
                }
            }
            return Tappable(rewards, "CloseButton");
        }
        if (!visitedRewards)
        {
            if (Button* open = Tappable(home, "RewardButton"))
            {
                visitedRewards = true;
                return open;
            }
            return nullptr;
        }
        return Tappable(home, "PlayButton");
    }
    return nullptr;
}

void AutoPlayer::Tap(World& world, const Button& button)
{
    const RectTransform* rect = button.GetGameObject().GetComponent<RectTransform>();
    if (rect == nullptr)
    {
        return;
    }
    const UiRect area = rect->ScreenRect();
    finger = Vector2(area.x + area.width * 0.5f, area.y + area.height * 0.5f);
    tapping = true;
    held = true;
    world.GetInput().SetPointer(true, finger.x, finger.y);
}

void AutoPlayer::SteerBall(World& world)
{
    const PlayerController* ball = PlayerController::Instance();
    const IngameManager* level = IngameManager::Instance();
    const Camera* camera = Camera::Main();
    if (ball == nullptr || level == nullptr || camera == nullptr)
    {
        held = false;
        return;
    }
    const float width = static_cast<float>(world.ScreenWidth());
    const float height = static_cast<float>(world.ScreenHeight());
    if (!held)
    {
        if (framesUntilPress > 0)
        {
            --framesUntilPress;
            return;
        }
        // Put the finger down in the middle of the screen; the first frame only sets where the
        // drag starts.
        held = true;
        finger = Vector2(width * 0.5f, height * 0.3f);
        return;
    }

    const Vector3 ballPosition = ball->GetTransform().Position();
    // The next platform only changes when the ball lands; the list of placed platforms grows
    // with the level, so it is searched once per landing, not every frame.
    bool newTarget = false;
    if (ball->TargetY() != nextForTargetY || !next || !next->GetGameObject().ActiveInHierarchy())
    {
        newTarget = ball->TargetY() != nextForTargetY;
        next = Component::RefTo(NextPlatform(*level, ball->TargetY()));
        nextForTargetY = ball->TargetY();
    }
    float targetX = next ? next->GetTransform().Position().x : ballPosition.x;
    if (!skill.Flawless())
    {
        targetX = PerceivedTargetX(targetX, newTarget);
    }

    // Wanted sideways speed of the ball, then the finger movement that gives it: the steering
    // pulls the ball by what the finger moved, scaled up, so moving the finger by the wanted
    // distance each frame (a firm, quick drag) brings the ball over the platform in time.
    const float dt = world.GetTime().DeltaTime();
    const float gain = skill.Flawless() ? 12.0f : 12.0f * steeringFactor;
    const float wantedSpeed = Mathf::Clamp((targetX - ballPosition.x) * gain, -15.0f, 15.0f);
    const float fingerWorld = wantedSpeed * dt;
    const Vector3 a = camera->ScreenToWorldPoint(Vector3(0.0f, finger.y, 10.0f));
    const Vector3 b = camera->ScreenToWorldPoint(Vector3(100.0f, finger.y, 10.0f));
    const float pixelsPerUnit = 100.0f / std::max(1e-4f, b.x - a.x);
    finger.x += fingerWorld * pixelsPerUnit;

    // Near an edge a person lifts the finger and puts it down again in the middle.
    if (finger.x < width * 0.05f || finger.x > width * 0.95f)
    {
        held = false;
        framesUntilPress = 1;
    }
}

} // namespace Lumora
