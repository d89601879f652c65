#include "app/GameSession.h"

#include "app/InstallLayout.h"
#include "engine/AudioBackend.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/StoredFile.h"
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;

namespace Lumora
{

namespace
{
// A trace goes to a file, or to the program's own output. A named pipe would hold the game at
// its start until something read it, and a device is no place to keep one. Empty when fine.
std::string TraceTargetProblem(const std::string& path)
{
    if (path == "/dev/stdout" || path == "/dev/stderr")
    {
        return std::string();
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat info
    {
    };
    const bool known = fd >= 0 ? ::fstat(fd, &info) == 0 : ::stat(path.c_str(), &info) == 0;
    if (fd >= 0)
    {
        ::close(fd);
    }
    // What cannot be opened at all is said when the trace is opened.
    if (!known || S_ISREG(info.st_mode))
    {
        return std::string();
    }
    return std::string("is ") + StoredFile::KindOf(info.st_mode) + ", not a file";
}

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
    return options.dataDir.empty() ? InstallLayout::DataFolder() : options.dataDir;
}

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
    if (!options.skill.empty())
    {
        autoPlayer.SetSkill(PlayerSkill::Named(options.skill).value_or(PlayerSkill{}), worldOptions.seed);
    }

    const std::string saveFolder = SaveFolder(options);
    std::error_code error;
    std::filesystem::create_directories(saveFolder, error);
    // Two games writing one folder would damage each other's files: the second one plays from
    // what the first has saved and saves nothing. A folder the game cannot lock (read-only, or
    // something other than a lock file at the lock's path) is never written unlocked either.
    std::string lockProblem;
    StoredSettings::Access access = StoredSettings::Access::ReadWrite;
#ifdef __EMSCRIPTEN__
    // The page's folder lives in its own memory and IndexedDB: nothing else can stand at the
    // lock's path, and the browser may not lock files at all.
    const bool locks = false;
#else
    const bool locks = !replay;
#endif
    if (locks)
    {
        switch (saveLock.Acquire(saveFolder, lockProblem))
        {
        case FolderLock::Result::Locked:
            break;
        case FolderLock::Result::Taken:
            access = StoredSettings::Access::ReadOnly;
            std::fprintf(stderr,
                         "lumora: another Lumora is using the save folder %s; this one plays from the progress saved "
                         "there and saves nothing (close the other one, or give this one its own --save-dir)\n",
                         saveFolder.c_str());
            break;
        case FolderLock::Result::Unavailable:
            access = StoredSettings::Access::ReadOnly;
            std::fprintf(stderr,
                         "lumora: cannot lock the save folder %s (%s); this one plays from the progress saved there "
                         "and saves nothing\n",
                         saveFolder.c_str(), lockProblem.c_str());
            break;
        }
    }
    StoredSettingsKey::DeclareRanges(world->Settings());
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
    if (!options.recordFile.empty())
    {
        recording.frames.reserve(60 * 60 * 10);
    }
    runClock.Start(recording.clockStart);
    const bool ownClock = replay != nullptr || !options.recordFile.empty();
    world->Services().clock = ownClock ? static_cast<LocalClock*>(&runClock) : &clock;
#ifndef __EMSCRIPTEN__
    // A crash, even inside the allocator, leaves a file that plays the run again: everything it
    // needs is made now. (A page has no signals, and nowhere a player could find the file.)
    if (!replay)
    {
        crashRecorder.Prepare(saveFolder, recording, MaxKeptFrames);
        crashRecorder.CatchAborts();
    }
#endif

    if (!options.traceFile.empty())
    {
        const std::string problem = TraceTargetProblem(options.traceFile);
        if (problem.empty())
        {
            trace.open(options.traceFile, std::ios::out | std::ios::trunc);
        }
        if (!problem.empty())
        {
            std::fprintf(stderr, "lumora: the trace file %s %s; running without a trace\n", options.traceFile.c_str(),
                         problem.c_str());
        }
        else if (!trace)
        {
            std::fprintf(stderr, "lumora: cannot write the trace file %s; running without a trace\n",
                         options.traceFile.c_str());
        }
        else
        {
            // One clock for every line: the game's stepped frame, whichever world is current
            // when a line is written (the ads' stage has one of its own).
            GameTrace::SetFrameSources([this] { return world->GetTime().FrameCount(); },
                                       [this] { return static_cast<std::uint64_t>(hostFrame); });
            GameTrace::SetSink(
                [this](const std::string& line)
                {
                    // Line by line: a game killed at any moment leaves every event up to it, and
                    // a reader following the file sees each one as it happens.
                    trace << line << '\n';
                    trace.flush();
                    CheckTrace();
                });
        }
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

GameSession::~GameSession()
{
    crashRecorder.StopCatchingAborts();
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
    // A line written as the world closes reads the frame of the world still current.
    GameTrace::SetFrameSources(nullptr, nullptr);
    world.reset(); // settings are written as the world closes
    GameTrace::SetSink(nullptr);
    if (trace.is_open())
    {
        trace.flush();
        CheckTrace();
    }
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
    world->LoadScene("Ingame");
    return true;
}

void GameSession::CheckTrace()
{
    // A full disk shows on the line that did not fit; it is said once.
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
        crashRecorder.Begin(frame);
        if (!options.recordFile.empty())
        {
            recording.frames.push_back(frame);
        }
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
        crashRecorder.End(frame);
        if (!options.recordFile.empty())
        {
            recording.frames.back() = frame;
        }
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

void GameSession::WriteCrashRecording(const std::string& why) { crashRecorder.Write(why.c_str()); }

} // namespace Lumora
