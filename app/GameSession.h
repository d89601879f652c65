#pragma once

#include "app/AutoPlayer.h"
#include "app/CrashRecorder.h"
#include "app/HostOptions.h"
#include "app/InputRecording.h"
#include "app/RunClock.h"
#include "app/SystemClock.h"
#include "engine/FolderLock.h"
#include "engine/World.h"
#include "gameplay/IngameState.h"
#include "houseads/HouseAds.h"

#include <fstream>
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
    // `audio`, when given, must outlive the session: sounds are stopped as the world closes.
    // `replay`, when given, is played instead of the host's input and the built-in player: its
    // seed, screen size, stored settings, clock and pointer.
    GameSession(const HostOptions& options, std::shared_ptr<const DesignerData> data,
                Engine::AudioBackend* audio = nullptr, std::shared_ptr<const InputRecording> replay = nullptr);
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
    void FlushTrace() { trace.flush(); }

    // Where settings and the screenshot live: --save-dir, else $XDG_DATA_HOME/lumora, else
    // ~/.local/share/lumora.
    static std::string SaveFolder(const HostOptions& options);
    // --data, else the installed data.
    static std::string DataFolder(const HostOptions& options);

    // The input of the run so far, as --record writes it at the end (no frames without --record).
    const InputRecording& Recording() const { return recording; }
    // Writes the recording next to the settings as crash-<time>.recording and says where on
    // standard error (once): "the run stopped on <why>; ...".
    void WriteCrashRecording(const std::string& why);

  private:
    void OnLevelState(IngameState state);
    void RunFrame(float step);
    void CheckTrace();

    HostOptions options;
    std::shared_ptr<const GameContent> content;
    SystemClock clock;
    RunClock runClock;
    InputRecording recording;
    std::shared_ptr<const InputRecording> replay;
    bool backBeforeFrame = false;
    // A crash recording keeps four hours of play at 60 frames a second; --record keeps all.
    static constexpr std::size_t MaxKeptFrames = 60u * 60u * 60u * 4u;
    CrashRecorder crashRecorder;
    // Held for the whole run, the settings' last write at close included.
    Engine::FolderLock saveLock;
    // Made before the world and taken down after it: the game's ad controllers hold on to the
    // networks until the world closes.
    std::unique_ptr<HouseAds> houseAds;
    std::unique_ptr<Engine::World> world;
    AutoPlayer autoPlayer;
    std::ofstream trace;
    bool traceFailureReported = false;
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
