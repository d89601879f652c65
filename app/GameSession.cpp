#include "app/GameSession.h"

#include "engine/AudioBackend.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "gameplay/GameTrace.h"
#include "gameplay/IngameManager.h"
#include "scenes/DesignerData.h"
#include "scenes/GameContent.h"
#include "scenes/SceneCatalog.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/StoredSettingsKey.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace Engine;
using namespace Lumora;

namespace
{
std::uint64_t ChooseSeed(const HostOptions& options)
{
    if (options.hasSeed)
    {
        return options.seed;
    }
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
} // namespace

std::string GameSession::SaveFolder(const HostOptions& options)
{
    if (!options.saveDir.empty())
    {
        return options.saveDir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] != '\0')
    {
        return (std::filesystem::path(xdg) / "lumora").string();
    }
    const char* home = std::getenv("HOME");
    return (std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "lumora").string();
}

GameSession::GameSession(const HostOptions& hostOptions, std::shared_ptr<const DesignerData> data,
                         Engine::AudioBackend* audio)
    : options(hostOptions), content(std::make_shared<GameContent>(std::move(data)))
{
    WorldOptions worldOptions;
    worldOptions.seed = ChooseSeed(options);
    worldOptions.screenWidth = options.width;
    worldOptions.screenHeight = options.height;
    houseAds = std::make_unique<HouseAds>(content->Data(), worldOptions.seed, options.width, options.height);
    world = std::make_unique<World>(worldOptions);
    world->SetAudioBackend(audio);
    world->Services().primaryAds = &houseAds->Primary();
    world->Services().secondaryAds = &houseAds->Secondary();
    autoPlayer.SetSeed(worldOptions.seed);

    const std::string saveFolder = SaveFolder(options);
    std::error_code error;
    std::filesystem::create_directories(saveFolder, error);
    world->Settings().Open((std::filesystem::path(saveFolder) / "settings.json").string());
    world->Services().persistentDataPath = saveFolder;
    world->Services().clock = &clock;

    if (!options.traceFile.empty())
    {
        trace.open(options.traceFile, std::ios::out | std::ios::trunc);
        if (!trace)
        {
            std::fprintf(stderr, "lumora: cannot write the trace file %s; running without a trace\n",
                         options.traceFile.c_str());
        }
        else
        {
            GameTrace::SetSink([this](const std::string& line) { trace << line << '\n'; });
        }
    }
    IngameManager::GameStateChanged.Subscribe(this, [this](IngameState state) { OnLevelState(state); });
    if (GameTrace::Enabled())
    {
        Button::SetClickObserver(
            [](const Button& button) {
                GameTrace::Emit("button", {{"name", button.GetGameObject().Name()}});
            });
    }

    SceneCatalog::Register(*world, content);
    // The title scene holds the screen manager and the service registry; a build without it
    // goes straight into a level.
    world->LoadSceneNow(world->HasScene("Home") ? "Home" : "Ingame");
}

GameSession::~GameSession()
{
    IngameManager::GameStateChanged.Unsubscribe(this);
    Button::SetClickObserver(nullptr);
    world.reset(); // settings are written as the world closes
    GameTrace::SetSink(nullptr);
}

void GameSession::OnLevelState(IngameState state)
{
    if (state == Ingame_GameOver)
    {
        ++levelsFailed;
        secondsSinceLevelEnd = 0.0f;
    }
    else if (state == Ingame_CompletedLevel)
    {
        ++levelsCompleted;
        secondsSinceLevelEnd = 0.0f;
    }
}

Engine::InputState& GameSession::PointerInput()
{
    return houseAds->FullScreenUp() ? houseAds->Stage().Input() : world->GetInput();
}

void GameSession::Frame(float step)
{
    // A full-screen ad holds the game where it is, its sound too, as a phone does behind an ad.
    const bool adUp = houseAds->FullScreenUp();
    gameStepped = !adUp;
    if (adUp)
    {
        if (options.autoplay)
        {
            autoPlayer.BeforeAdFrame(houseAds->Stage());
        }
    }
    else
    {
        if (options.autoplay)
        {
            autoPlayer.BeforeFrame(*world);
        }
        world->Step(step);
    }
    houseAds->Stage().SetScreenSize(world->ScreenWidth(), world->ScreenHeight());
    houseAds->Step(step);
    if (houseAds->FullScreenUp() != adUp)
    {
        world->Audio().SetSuspended(!adUp);
        // The finger that closed the ad was lifted on the ad, not in the game.
        const Vector3 at = world->GetInput().Position();
        world->GetInput().SetPointer(false, at.x, at.y);
    }
    ++framesRun;
    if (GameTrace::Enabled() && world->ActiveScene().Name() != traceScene)
    {
        traceScene = world->ActiveScene().Name();
        GameTrace::Emit("scene", {{"name", traceScene}});
    }
    if (secondsSinceLevelEnd >= 0.0f && gameStepped)
    {
        secondsSinceLevelEnd += step;
    }
}

void GameSession::Back()
{
    // A full-screen ad hears the key first, as a phone's Back closes an ad before the game.
    if (houseAds->Stage().Back())
    {
        return;
    }
    const std::string& scene = world->ActiveScene().Name();
    if (scene == "Home")
    {
        quitRequested = true;
    }
    else if ((scene == "Ingame" || scene == "Character") && ViewManager::Instance() != nullptr)
    {
        ViewManager::Instance()->LoadScene("Home", 0.0f);
    }
}

bool GameSession::Finished() const
{
    if (quitRequested)
    {
        return true;
    }
    if (options.frames > 0 && framesRun >= options.frames)
    {
        return true;
    }
    if (options.levels <= 0 || levelsCompleted + levelsFailed < options.levels)
    {
        return false;
    }
    // The last run has ended; stay for its end-of-level screen (coins claimed) until the player
    // leaves the level, or a while when nobody is there to tap.
    return world->ActiveScene().Name() != "Ingame" || secondsSinceLevelEnd > 8.0f;
}

std::string GameSession::Summary() const
{
    StoredSettings& settings = world->Settings();
    const ServicesManager* services = ServicesManager::Instance();
    const int totalCoins = services != nullptr && services->CoinManager() != nullptr
                               ? services->CoinManager()->TotalCoins()
                               : settings.GetInt("TOTALCOINS", 0);
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"frames\":%d,\"levels_completed\":%d,\"levels_failed\":%d,\"saved_level\":%d,\"total_coins\":%d}",
                  framesRun, levelsCompleted, levelsFailed, settings.GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 0),
                  totalCoins);
    return line;
}
