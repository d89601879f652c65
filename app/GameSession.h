#pragma once

#include "app/AutoPlayer.h"
#include "app/HostOptions.h"
#include "app/InputRecording.h"
#include "app/RunClock.h"
#include "app/RunRecorder.h"
#include "app/SaveFolder.h"
#include "app/SystemClock.h"
#include "app/TraceFile.h"
#include "engine/World.h"
#include "gameplay/IngameState.h"
#include "houseads/HouseAds.h"

#include <memory>
#include <string>

namespace Lumora
{
class DesignerData;
class GameContent;

// One run of the game as the host program starts it: the world with its stored settings, the
// registered scenes, the built-in player and the counting of level runs for --frames and
// --levels. The desktop window and the headless loop both drive it frame by frame.
class GameSession
{
  public:
    // What the platform under the session offers; the desktop has both.
    struct Platform
    {
        // Whether the save folder can be locked against a second game. A page's folder lives in
        // its own memory and IndexedDB: nothing else can stand at the lock's path, and the
        // browser may not lock files at all.
        bool locksSaveFolder = true;
        // Whether an abort or an unexpected error can leave a crash recording in the save folder
        // (a page has no signals, and nowhere a player could find the file).
        bool keepsCrashRecordings = true;
    };

    // `audio`, when given, must outlive the session: sounds are stopped as the world closes.
    // `replay`, when given, is played instead of the host's input and the built-in player: its
    // seed, screen size, stored settings, clock and pointer.
    GameSession(const HostOptions& options, std::shared_ptr<const DesignerData> data,
                Engine::AudioBackend* audio = nullptr, std::shared_ptr<const InputRecording> replay = nullptr);
    GameSession(const Lumora::HostOptions& options, std::shared_ptr<const Lumora::DesignerData> data,
                Engine::AudioBackend* audio, std::shared_ptr<const InputRecording> replay, Platform platform);
    ~GameSession();

    Engine::World& GetWorld() { return *world; }
    Engine::PlatformServices& Services() { return world->Services(); }
    // The stand-in ad networks and the stage their ads are drawn on, over the game.
    HouseAds& Ads() { return *houseAds; }
    // Where the pointer goes: to the ad while a full-screen ad is up, else to the game.
    Engine::InputState& PointerInput();
    // False for a frame in which a full-screen ad held the game still: nothing of the game was
    // drawn, so the host draws it as it stands before the ad goes over it.
    bool GameSteppedThisFrame() const { return gameStepped; }

    // Runs one frame of `step` seconds (input set by the host or the built-in player first).
    void Frame(float step);
    bool Finished() const;
    // The closing JSON line of a run that ended by --frames or --levels.
    std::string Summary() const;

    int FramesRun() const { return framesRun; }
    // Esc: closes or skips a full-screen ad that can be; otherwise back to the title screen
    // from a level or the character screen, and from the title screen it asks the program to quit.
    void Back();
    bool QuitRequested() const { return quitRequested; }
    int LevelsCompleted() const { return levelsCompleted; }
    int LevelsFailed() const { return levelsFailed; }

    // Designer data edited while the game runs (--watch-data): every scene built from now on,
    // the next level start first, uses it; what is on screen keeps what it was built with.
    void UseData(std::shared_ptr<const Lumora::DesignerData> data);
    // Starts the level in play again from its start (F5 with --watch-data); nothing on the
    // other screens. True when a level was restarted.
    bool RestartLevel();

    // Hands the trace lines written so far on (the browser's console takes whole lines only).
    void FlushTrace() { trace.Flush(); }

    // --data, else the installed data.
    static std::string DataFolder(const HostOptions& options);

    // The input of the run so far, as --record writes it at the end (no frames without --record).
    const InputRecording& Recording() const { return recorder.Recording(); }
    // Writes the recording next to the settings as crash-<time>.recording and says where on
    // standard error (once): "the run stopped on <why>; ...".
    void WriteCrashRecording(const std::string& why) { recorder.WriteCrashRecording(why); }

  private:
    void OnLevelState(IngameState state);
    void RunFrame(float step);
    void OpenSaveFolder(const Platform& platform);
    void StartRecording(const Platform& platform, std::uint64_t seed);
    void OpenTrace();

    HostOptions options;
    std::shared_ptr<const GameContent> content;
    SystemClock clock;
    RunClock runClock;
    std::shared_ptr<const InputRecording> replay;
    bool backBeforeFrame = false;
    RunRecorder recorder;
    // Its lock is held for the whole run, the settings' last write at close included.
    SaveFolder saveFolder;
    // Made before the world and taken down after it: the game's ad controllers hold on to the
    // networks until the world closes.
    std::unique_ptr<HouseAds> houseAds;
    std::unique_ptr<Engine::World> world;
    AutoPlayer autoPlayer;
    TraceFile trace;
    int framesRun = 0;
    // The host's frame under way, for the trace: framesRun + 1 while a frame runs.
    int hostFrame = 0;
    std::string traceScene;
    bool quitRequested = false;
    int levelsCompleted = 0;
    int levelsFailed = 0;
    // Seconds since the last level run ended; negative before the first one.
    float secondsSinceLevelEnd = -1.0f;
    bool gameStepped = false;
};

} // namespace Lumora
