#include "app/GameSession.h"

#include "app/InstallLayout.h"
#include "engine/AudioBackend.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "gameplay/GameTrace.h"
#include "gameplay/IngameManager.h"
#include "scenes/DesignerData.h"
#include "scenes/GameContent.h"
#include "scenes/SceneCatalog.h"
#include "screens/SceneName.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/StoredSettingsKey.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace Engine;

namespace Lumora
{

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

std::string GameSession::DataFolder(const HostOptions& options)
{
    return options.dataDir.empty() ? InstallLayout::DataFolder() : options.dataDir;
}

GameSession::GameSession(const HostOptions& hostOptions, std::shared_ptr<const DesignerData> data,
                         Engine::AudioBackend* audio, std::shared_ptr<const InputRecording> recordingToReplay)
    : GameSession(hostOptions, std::move(data), audio, std::move(recordingToReplay), Platform{})
{
}

GameSession::GameSession(const HostOptions& hostOptions, std::shared_ptr<const DesignerData> data,
                         Engine::AudioBackend* audio, std::shared_ptr<const InputRecording> recordingToReplay,
                         Platform platform)
    : options(hostOptions), content(std::make_shared<GameContent>(std::move(data))),
      replay(std::move(recordingToReplay))
{
    WorldOptions worldOptions;
    worldOptions.seed = replay ? replay->seed : ChooseSeed(options);
    if (replay && !replay->frames.empty())
    {
        options.width = replay->frames.front().screenWidth;
        options.height = replay->frames.front().screenHeight;
    }
    worldOptions.screenWidth = options.width;
    worldOptions.screenHeight = options.height;
    houseAds = std::make_unique<HouseAds>(content->Data(), worldOptions.seed, options.width, options.height);
    world = std::make_unique<World>(worldOptions);
    world->SetAudioBackend(audio);
    world->Services().primaryAds = &houseAds->Primary();
    world->Services().secondaryAds = &houseAds->Secondary();
    autoPlayer.SetSeed(worldOptions.seed);
    if (!options.skill.empty())
    {
        autoPlayer.SetSkill(PlayerSkill::Named(options.skill).value_or(PlayerSkill{}), worldOptions.seed);
    }

    OpenSaveFolder(platform);
    StartRecording(platform, worldOptions.seed);
    if (!options.traceFile.empty())
    {
        OpenTrace();
    }
    IngameManager::GameStateChanged.Subscribe(this, [this](IngameState state) { OnLevelState(state); });
    if (GameTrace::Enabled())
    {
        Button::SetClickObserver(
            [this](const Button& button)
            {
                // A button of a full-screen ad is tapped while the game stands still: its line
                // also gives the host's frame, as the ads' own lines do.
                if (houseAds->FullScreenUp())
                {
                    GameTrace::Emit("button", {{"name", button.GetGameObject().Name()},
                                               {"host_frame", static_cast<std::int64_t>(hostFrame)}});
                    return;
                }
                GameTrace::Emit("button", {{"name", button.GetGameObject().Name()}});
            });
    }

    SceneCatalog::Register(*world, content);
    // The title scene holds the screen manager and the service registry; a build without it
    // goes straight into a level.
    world->LoadSceneNow(world->HasScene(SceneName::Home) ? SceneName::Home : SceneName::Ingame);
}

// The stored settings come from the save folder, or, for a replay, from the recording: a replay
// keeps them in memory, and the folder's own progress is neither read nor touched (nor locked).
void GameSession::OpenSaveFolder(const Platform& platform)
{
    saveFolder.Open(SaveFolder::PathFor(options), platform.locksSaveFolder && !replay);
    StoredSettingsKey::DeclareRanges(world->Settings());
    if (replay)
    {
        world->Settings().Restore(replay->settings);
    }
    else
    {
        world->Settings().Open((std::filesystem::path(saveFolder.Path()) / "settings.json").string(),
                               saveFolder.Access());
    }
    world->Services().persistentDataPath = saveFolder.Path();
}

// Every run keeps its input, so a crash leaves a file that plays it again. A recorded or
// replayed run reads its own clock, moved on by its steps, so both see the same times.
void GameSession::StartRecording(const Platform& platform, std::uint64_t seed)
{
    InputRecording start;
    start.seed = seed;
    start.dataChecksum = InputRecording::DataChecksum(DataFolder(options));
    start.clockStart = replay ? replay->clockStart : clock.Now();
    start.settings = world->Settings().Serialized();
    runClock.Start(start.clockStart);
    const bool ownClock = replay != nullptr || !options.recordFile.empty();
    world->Services().clock = ownClock ? static_cast<LocalClock*>(&runClock) : &clock;
    recorder.Start(std::move(start), options.recordFile, saveFolder.Path(), platform.keepsCrashRecordings && !replay);
}

void GameSession::OpenTrace()
{
    if (!trace.Open(options.traceFile))
    {
        return;
    }
    // One clock for every line: the game's stepped frame, whichever world is current when a line
    // is written (the ads' stage has one of its own).
    GameTrace::SetFrameSources([this] { return world->GetTime().FrameCount(); },
                               [this] { return static_cast<std::uint64_t>(hostFrame); });
    GameTrace::SetSink([this](const std::string& line) { trace.WriteLine(line); });
}

GameSession::~GameSession()
{
    recorder.Finish();
    IngameManager::GameStateChanged.Unsubscribe(this);
    Button::SetClickObserver(nullptr);
    // A line written as the world closes reads the frame of the world still current.
    GameTrace::SetFrameSources(nullptr, nullptr);
    world.reset(); // settings are written as the world closes
    GameTrace::SetSink(nullptr);
    trace.Close();
}

void GameSession::UseData(std::shared_ptr<const DesignerData> data)
{
    content = std::make_shared<GameContent>(std::move(data));
    SceneCatalog::Register(*world, content);
}

bool GameSession::RestartLevel()
{
    if (IngameManager::Instance() == nullptr || houseAds->FullScreenUp())
    {
        return false;
    }
    world->LoadScene(SceneName::Ingame);
    return true;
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
    try
    {
        RunFrame(step);
    }
    catch (const std::exception& error)
    {
        WriteCrashRecording(std::string("an unexpected error: ") + error.what());
        throw;
    }
}

void GameSession::RunFrame(float step)
{
    // A full-screen ad holds the game where it is, its sound too, as a phone does behind an ad.
    const bool adUp = houseAds->FullScreenUp();
    gameStepped = !adUp;
    hostFrame = framesRun + 1;
    if (replay && static_cast<std::size_t>(framesRun) < replay->frames.size())
    {
        // The pointer goes where it went in the recorded run, the game or the ad over it.
        const InputRecording::Frame& recorded = replay->frames[static_cast<std::size_t>(framesRun)];
        if (recorded.back)
        {
            Back();
        }
        step = recorded.step;
        world->SetScreenSize(recorded.screenWidth, recorded.screenHeight);
        PointerInput().SetPointer(recorded.held, recorded.x, recorded.y);
    }
    else if (options.autoplay)
    {
        if (adUp)
        {
            autoPlayer.BeforeAdFrame(houseAds->Stage());
        }
        else
        {
            autoPlayer.BeforeFrame(*world);
        }
    }
    // The pointer of this frame goes to the ad while one is up, else to the game.
    InputState& pointer = PointerInput();
    InputRecording::Frame frame;
    frame.step = step;
    frame.back = backBeforeFrame;
    frame.screenWidth = world->ScreenWidth();
    frame.screenHeight = world->ScreenHeight();
    backBeforeFrame = false;
    const bool recordingFrame = !replay;
    if (recordingFrame)
    {
        // Kept before the frame runs, so a frame that fails is in the recording.
        frame.held = pointer.PendingHeld();
        frame.x = pointer.PendingPosition().x;
        frame.y = pointer.PendingPosition().y;
        recorder.BeginFrame(frame);
    }
    runClock.Advance(step);
    if (!adUp)
    {
        world->Step(step);
    }
    else
    {
        // The game stands still under the ad, but what it changed just before still goes out.
        world->StepHeld(step);
    }
    houseAds->Stage().SetScreenSize(world->ScreenWidth(), world->ScreenHeight());
    houseAds->Step(step);
    if (recordingFrame)
    {
        // What the frame took, not what the host set last: a press and release that came in
        // one poll are two frames' changes, and a replay that sets one a frame gets both.
        frame.held = pointer.Held();
        frame.x = pointer.Position().x;
        frame.y = pointer.Position().y;
        recorder.EndFrame(frame);
    }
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
    backBeforeFrame = true;
    // A full-screen ad hears the key first, as a phone's Back closes an ad before the game.
    if (houseAds->Stage().Back())
    {
        return;
    }
    const std::string& scene = world->ActiveScene().Name();
    if (scene == SceneName::Home)
    {
        quitRequested = true;
    }
    else if ((scene == SceneName::Ingame || scene == SceneName::Character) && ViewManager::Instance() != nullptr)
    {
        ViewManager::Instance()->LoadScene(SceneName::Home, 0.0f);
    }
}

bool GameSession::Finished() const
{
    if (quitRequested)
    {
        return true;
    }
    if (replay)
    {
        return static_cast<std::size_t>(framesRun) >= replay->frames.size();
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
    return world->ActiveScene().Name() != SceneName::Ingame || secondsSinceLevelEnd > 8.0f;
}

std::string GameSession::Summary() const
{
    StoredSettings& settings = world->Settings();
    const ServicesManager* services = ServicesManager::Instance();
    const int totalCoins = services != nullptr && services->CoinManager() != nullptr
                               ? services->CoinManager()->TotalCoins()
                               : settings.GetInt(StoredSettingsKey::TOTAL_COINS_PPK, 0);
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"frames\":%d,\"levels_completed\":%d,\"levels_failed\":%d,\"saved_level\":%d,\"total_coins\":%d}",
                  framesRun, levelsCompleted, levelsFailed, StoredSettingsKey::SavedLevel(settings), totalCoins);
    return line;
}

} // namespace Lumora
