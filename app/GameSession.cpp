#include "app/GameSession.h"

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

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

std::string GameSession::DataFolder(const HostOptions& options)
{
    return options.dataDir.empty() ? std::string(LUMORA_DATA_DIR) : options.dataDir;
}

namespace
{
// The session whose recording a failed assertion writes, as the process goes down.
GameSession* crashingSession = nullptr;

void OnAbort(int signal)
{
    // Best effort in a dying process: the recording is what makes the fault a file.
    if (crashingSession != nullptr)
    {
        GameSession* session = crashingSession;
        crashingSession = nullptr;
        session->WriteCrashRecording("an assertion failed");
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

GameSession::GameSession(const HostOptions& hostOptions, std::shared_ptr<const DesignerData> data,
                         Engine::AudioBackend* audio, std::shared_ptr<const InputRecording> recordingToReplay)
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

    const std::string saveFolder = SaveFolder(options);
    std::error_code error;
    std::filesystem::create_directories(saveFolder, error);
    // Two games writing one folder would damage each other's files: the second one plays from
    // what the first has saved and saves nothing. A folder that takes no lock file takes no
    // settings either; the first save says so.
    std::string lockProblem;
    StoredSettings::Access access = StoredSettings::Access::ReadWrite;
    if (!replay && saveLock.Acquire(saveFolder, lockProblem) == FolderLock::Result::Taken)
    {
        access = StoredSettings::Access::ReadOnly;
        std::fprintf(stderr,
                     "lumora: another Lumora is using the save folder %s; this one plays from the progress saved there "
                     "and saves nothing (close the other one, or give this one its own --save-dir)\n",
                     saveFolder.c_str());
    }
    // A replay starts from the settings its run found and keeps them in memory: the folder's
    // own progress is neither read nor touched.
    if (replay)
    {
        world->Settings().Restore(replay->settings);
    }
    else
    {
        world->Settings().Open((std::filesystem::path(saveFolder) / "settings.json").string(), access);
    }
    world->Services().persistentDataPath = saveFolder;

    // Every run keeps its input, so a crash leaves a file that plays it again. A recorded or
    // replayed run reads its own clock, moved on by its steps, so both see the same times.
    recording.seed = worldOptions.seed;
    recording.dataChecksum = InputRecording::DataChecksum(DataFolder(options));
    recording.clockStart = replay ? replay->clockStart : clock.Now();
    recording.settings = world->Settings().Serialized();
    recording.frames.reserve(60 * 60 * 10);
    runClock.Start(recording.clockStart);
    const bool ownClock = replay != nullptr || !options.recordFile.empty();
    world->Services().clock = ownClock ? static_cast<LocalClock*>(&runClock) : &clock;
    if (!replay)
    {
        crashingSession = this;
        std::signal(SIGABRT, OnAbort);
    }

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
            GameTrace::SetSink(
                [this](const std::string& line)
                {
                    trace << line << '\n';
                    CheckTrace();
                });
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
    world->LoadSceneNow(world->HasScene(SceneName::Home) ? SceneName::Home : SceneName::Ingame);
}

GameSession::~GameSession()
{
    if (crashingSession == this)
    {
        crashingSession = nullptr;
        std::signal(SIGABRT, SIG_DFL);
    }
    if (!options.recordFile.empty())
    {
        std::string error;
        if (!recording.Save(options.recordFile, error))
        {
            std::fprintf(stderr, "lumora: cannot write the recording: %s\n", error.c_str());
        }
    }
    IngameManager::GameStateChanged.Unsubscribe(this);
    Button::SetClickObserver(nullptr);
    world.reset(); // settings are written as the world closes
    GameTrace::SetSink(nullptr);
    if (trace.is_open())
    {
        trace.flush();
        CheckTrace();
    }
}

void GameSession::CheckTrace()
{
    // Lines go out in blocks, so a full disk shows some lines later; it is said once.
    if (!trace && !traceFailureReported)
    {
        traceFailureReported = true;
        std::fprintf(stderr, "lumora: cannot write the trace file %s (%s); the trace is incomplete\n",
                     options.traceFile.c_str(), std::strerror(errno));
    }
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
        WriteCrashRecording(std::string("unexpected error: ") + error.what());
        throw;
    }
}

void GameSession::RunFrame(float step)
{
    // A full-screen ad holds the game where it is, its sound too, as a phone does behind an ad.
    const bool adUp = houseAds->FullScreenUp();
    gameStepped = !adUp;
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
    if (!replay && recording.frames.size() >= MaxKeptFrames && options.recordFile.empty())
    {
        // A run left open for days would hold ever more memory for a crash that may never come.
        recordingDropped = true;
        recording.frames.clear();
        recording.frames.shrink_to_fit();
    }
    // The pointer of this frame goes to the ad while one is up, else to the game.
    InputState& pointer = PointerInput();
    InputRecording::Frame frame;
    frame.step = step;
    frame.back = backBeforeFrame;
    frame.screenWidth = world->ScreenWidth();
    frame.screenHeight = world->ScreenHeight();
    backBeforeFrame = false;
    const bool recordingFrame = !replay && !recordingDropped;
    if (recordingFrame)
    {
        // Kept before the frame runs, so a frame that fails is in the recording.
        frame.held = pointer.PendingHeld();
        frame.x = pointer.PendingPosition().x;
        frame.y = pointer.PendingPosition().y;
        recording.frames.push_back(frame);
    }
    runClock.Advance(step);
    if (!adUp)
    {
        world->Step(step);
    }
    houseAds->Stage().SetScreenSize(world->ScreenWidth(), world->ScreenHeight());
    houseAds->Step(step);
    if (recordingFrame)
    {
        // What the frame took, not what the host set last: a press and release that came in
        // one poll are two frames' changes, and a replay that sets one a frame gets both.
        InputRecording::Frame& taken = recording.frames.back();
        taken.held = pointer.Held();
        taken.x = pointer.Position().x;
        taken.y = pointer.Position().y;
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
                  framesRun, levelsCompleted, levelsFailed, settings.GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 0),
                  totalCoins);
    return line;
}

std::string GameSession::WriteCrashRecording(const std::string& why)
{
    if (crashRecorded || replay)
    {
        return std::string();
    }
    crashRecorded = true;
    if (recordingDropped)
    {
        std::fprintf(stderr,
                     "lumora: the run stopped on an %s; it ran too long to keep its recording (record it with "
                     "--record to keep every frame)\n",
                     why.c_str());
        return std::string();
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string path =
        (std::filesystem::path(SaveFolder(options)) / (std::string("crash-") + stamp + ".recording")).string();
    std::string error;
    if (recording.Save(path, error))
    {
        std::fprintf(
            stderr,
            "lumora: the run stopped on an %s; its recording is kept as %s (play it again with lumora --replay %s)\n",
            why.c_str(), path.c_str(), path.c_str());
        return path;
    }
    std::fprintf(stderr, "lumora: the run stopped on an %s; its recording could not be kept: %s\n", why.c_str(),
                 error.c_str());
    return std::string();
}

} // namespace Lumora
