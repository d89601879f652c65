/*
 * Plays one level with an automatic player on a world built for the purpose, and tallies what
 * happened in each attempt. Two sources feed the tally while frames are stepped: trace lines
 * caught by a sink count placements and recolours, and state events set the outcome that ends the
 * frame loop. When an attempt is over, its totals are read from the scene's managers, before the
 * next attempt loads the scene again. The sink and the handlers refer to local variables of Play,
 * so they are in place before the first scene loads and are removed before Play returns.
 */
#include "lab/LevelTrial.h"

#include "app/AutoPlayer.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "gameplay/GameTrace.h"
#include "gameplay/IngameManager.h"
#include "gameplay/ItemController.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PlayerController.h"
#include "scenes/GameContent.h"
#include "scenes/IngameSceneBuilder.h"
#include "scenes/ServicesBuilder.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/StoredSettingsKey.h"

#include <string>

namespace Lumora
{

using namespace Engine;

namespace
{
constexpr float Step = 1.0f / 60.0f;

// Looks at the platform's direct children only; a coin nested deeper would not be counted.
int CoinsOn(const PlatformController& platform)
{
    int coins = 0;
    const Transform& self = platform.GetTransform();
    for (int i = 0; i < self.ChildCount(); ++i)
    {
        const GameObject& child = self.GetChild(i)->GetGameObject();
        if (child.ActiveSelf() && child.GetComponent<ItemController>() != nullptr)
        {
            ++coins;
        }
    }
    return coins;
}

// The platform the ball was heading for when it fell: the lowest one in play above its last
// landing.
const PlatformController* Missed(const IngameManager& level, float targetY)
{
    // Stays null when no active platform lies more than 0.5 above the target. With a target of 3.0
    // and platforms at 3.0, 5.0 and 7.0, the margin rules out the first and the lowest of the
    // rest, 5.0, is chosen.
    const PlatformController* best = nullptr;
    for (const PlatformController* p : level.ListPlatformControl())
    {
        const float y = p->GetTransform().Position().y;
        if (p->GetGameObject().ActiveInHierarchy() && y > targetY + 0.5f &&
            (best == nullptr || y < best->GetTransform().Position().y))
        {
            best = p;
        }
    }
    return best;
}

// How one attempt ends.
enum class Outcome
{
    Running,
    Won,
    Fell,
};
} // namespace

LevelTrialResult LevelTrial::Play(const std::shared_ptr<const GameContent>& content, int level,
                                  const PlayerSkill& skill, std::uint64_t seed)
{
    LevelTrialResult result;
    WorldOptions worldOptions;
    worldOptions.seed = seed;
    World world(worldOptions);
    // The scene builders capture the shared pointer by value, so the content lives as long as the
    // world keeps them.
    world.RegisterScene("Services", [content](World& w) { ServicesBuilder::Build(w, *content); });
    world.RegisterScene("Ingame", [content](World& w) { IngameSceneBuilder::Build(w, *content); });
    AutoPlayer player;
    player.SetSeed(seed);
    player.SetSkill(skill, seed);

    // The level's own events tell what was placed and when the column changed colour; the sink
    // belongs to this thread, so trials on other threads never see these lines.
    GameTrace::SetSink(
        [&result](const std::string& line)
        {
            // The match is on the exact text, quotes and spacing included: if the trace wrote a
            // space after the colon, these counts would silently stay at zero.
            if (line.find("\"event\":\"platform_placed\"") != std::string::npos)
            {
                if (line.find("\"moving\":true") != std::string::npos)
                {
                    ++result.movingPlatforms;
                }
                const IngameManager* manager = IngameManager::Instance();
                if (manager != nullptr && !manager->ListPlatformControl().empty())
                {
                    // Takes the last platform in the list as the one the line tells of, so it must
                    // already be listed, with its coins attached, when the line is written.
                    result.coinsPlaced += CoinsOn(*manager->ListPlatformControl().back());
                }
            }
            else if (line.find("\"event\":\"recolour\"") != std::string::npos)
            {
                ++result.recolours;
            }
        });
    Outcome outcome = Outcome::Running;
    // Only the address of this variable matters: it is the key under which both handlers are
    // subscribed and later removed.
    int token = 0;
    IngameManager::GameStateChanged.Subscribe(&token,
                                              [&outcome](IngameState state)
                                              {
                                                  if (state == Ingame_CompletedLevel)
                                                  {
                                                      outcome = Outcome::Won;
                                                  }
                                                  else if (state == Ingame_GameOver || state == Ingame_Revive)
                                                  {
                                                      outcome = Outcome::Fell;
                                                  }
                                              });
    PlayerController::PlayerStateChanged.Subscribe(&token,
                                                   [&outcome](PlayerState state)
                                                   {
                                                       // The check keeps a win that was reported first from
                                                       // being turned into a fall by a later death.
                                                       if (state == Player_Died && outcome == Outcome::Running)
                                                       {
                                                           outcome = Outcome::Fell;
                                                       }
                                                   });

    world.LoadSceneNow("Services");
    // 600 seconds at 60 frames a second make about 36000 frames.
    const int maxFrames = static_cast<int>(MaxAttemptSeconds / Step);
    while (result.attempts < MaxAttempts && !result.won)
    {
        // Each attempt starts the level afresh, as the play button after a fall does.
        world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, level);
        world.LoadSceneNow("Ingame");
        ++result.attempts;
        // Reset after the load, so neither the last attempt's outcome nor a state raised while
        // loading ends the new attempt at once.
        outcome = Outcome::Running;
        int frames = 0;
        while (outcome == Outcome::Running && frames < maxFrames)
        {
            player.BeforeFrame(world);
            world.Step(Step);
            ++frames;
        }
        const double seconds = static_cast<double>(frames) * Step;
        if (const IngameManager* manager = IngameManager::Instance(); manager != nullptr)
        {
            result.platforms += manager->TotalPlatform();
        }
        result.seconds += seconds;
        if (const ServicesManager* services = ServicesManager::Instance(); services != nullptr)
        {
            result.coinsCollected += services->CoinManager()->CollectedCoins();
        }
        if (outcome == Outcome::Won)
        {
            result.won = true;
            result.winSeconds = seconds;
            continue;
        }
        // Reached by falls and by attempts that ran out of frames. When no platform is found above
        // the ball nothing is booked, so the falls can add up to less than the lost attempts.
        const IngameManager* manager = IngameManager::Instance();
        const PlayerController* ball = PlayerController::Instance();
        if (manager != nullptr && ball != nullptr)
        {
            if (const PlatformController* missed = Missed(*manager, ball->TargetY()))
            {
                ++result.falls[static_cast<size_t>(
                    LevelTrialResult::ShapeSizeIndex(missed->PlatformType(), missed->PlatformSize()))];
            }
        }
    }
    IngameManager::GameStateChanged.Unsubscribe(&token);
    PlayerController::PlayerStateChanged.Unsubscribe(&token);
    GameTrace::SetSink(nullptr);
    return result;
}

} // namespace Lumora
