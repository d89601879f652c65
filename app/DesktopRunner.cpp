#include "app/DesktopRunner.h"

#include "app/DataNotice.h"
#include "app/DataWatcher.h"
#include "app/GameSession.h"
#include "app/InputRecording.h"
#include "app/WindowModule.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopShareSheet.h"
#include "desktop/SdlAudioBackend.h"
#include "desktop/SdlUrlOpener.h"
#include "interface/UiPass.h"
#include "scenes/DesignerData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Lumora
{

namespace
{

// glibc gives every thread that allocates an arena of its own and keeps what a freed block
// leaves behind; the windowed game has a dozen threads (the driver's rasterisers, sound, the
// settings and screenshot writers, the font) and frees big blocks (an effect being made, a
// screenshot, the driver's shader compiles). Two arenas, and blocks from 128 KiB on taken
// from the system and given back when freed, keep about ten megabytes out of the resident
// set and cost no frame time.
void KeepTheHeapSmall()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

// An edit of the data folder that has settled is checked as at start: good data is used from
// the next level start on, a bad edit is shown by its first problem and the game goes on with
// the data it has.
void WatchData(GameSession& session, DataWatcher& watcher, DataNotice& notice, float step)
{
    notice.SetScreenSize(session.GetWorld().ScreenWidth(), session.GetWorld().ScreenHeight());
    notice.Step(step);
    std::optional<DataWatcher::Change> change = watcher.Poll(step);
    if (!change)
    {
        return;
    }
    if (change->data)
    {
        session.UseData(change->data);
        std::fprintf(stderr, "lumora: the data folder changed and is good; the next level start uses it\n");
        notice.Show("New data: the next level start uses it (F5 restarts this level with it)", false);
        return;
    }
    std::fprintf(stderr, "lumora: the data folder changed, but the game keeps its data: %s\n",
                 change->firstProblem.c_str());
    std::string text = "Data not taken: " + change->firstProblem;
    if (change->problems > 1)
    {
        text += " (" + std::to_string(change->problems - 1) + " more)";
    }
    notice.Show(text, true);
}

} // namespace

int DesktopRunner::Run(const HostOptions& options, std::shared_ptr<const DesignerData> data,
                       std::shared_ptr<const InputRecording> replay)
{
    KeepTheHeapSmall();
    // Without a display and without a chosen video driver there is no window to open: say so
    // before anything else starts (the sound device would only add its own complaints).
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    auto unset = [](const char* name)
    {
        const char* value = std::getenv(name);
        return value == nullptr || value[0] == '\0';
    };
    if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
    {
        std::fprintf(stderr, "lumora: cannot open a window: no display was found (DISPLAY and WAYLAND_DISPLAY are "
                             "not set). Run with --headless, or set SDL_VIDEODRIVER=offscreen to render without a "
                             "display.\n");
        return 1;
    }
    // The font's letters are baked while the window and the graphics start.
    UiPass::Prepare();
    DesktopHostConfig config;
    config.width = options.width;
    config.height = options.height;
    if (replay && !replay->frames.empty())
    {
        // The game's screen of the recorded run; its steps come from the recording too.
        config.width = replay->frames.front().screenWidth;
        config.height = replay->frames.front().screenHeight;
    }
    config.screenshotFile = options.screenshotFile;
    config.maxFrames = options.frames;
    config.offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    if (config.offscreen && options.hasSeed)
    {
        // An offscreen run with a seed is meant to be repeatable: a fixed step, as headless.
        config.fixedStep = 1.0f / 60.0f;
        config.frameCap = 0;
        config.vsync = false;
    }

    // Sound outlives the session: the world stops its voices as it closes. The effects are made
    // in the background from the start, so none of them stalls the frame that first plays it;
    // each level's music is made as it plays, from when the level first plays it.
    SdlAudioBackend audio;
    audio.Prepare(SoundSynth::EffectNames());
    GameSession session(options, std::move(data), &audio, std::move(replay));
    DesktopShareSheet shareSheet;
    SdlUrlOpener urlOpener;
    session.Services().shareSheet = &shareSheet;
    session.Services().urlOpener = &urlOpener;

    DesktopHost host;
    Engine::World& world = session.GetWorld();
    host.SetUiDrawer([&world](int x, int y, int w, int h) { UiPass::Draw(world, x, y, w, h); });
    host.SetUiPreparer([&world](int x, int y, int w, int h) { UiPass::PrepareFrame(world, x, y, w, h); });
    // The house ads lie over the game's picture and take the pointer while one fills the screen.
    Engine::World& adWorld = session.Ads().Stage().GetWorld();
    // With --watch-data a small notice lies over everything, the ads too.
    std::unique_ptr<DataWatcher> watcher;
    std::unique_ptr<DataNotice> notice;
    if (options.watchData)
    {
        watcher = std::make_unique<DataWatcher>(GameSession::DataFolder(options));
        notice = std::make_unique<DataNotice>(world.ScreenWidth(), world.ScreenHeight());
        host.SetRestartHandler(
            [&session, &notice]
            {
                if (!session.RestartLevel())
                {
                    notice->Show("F5 restarts a level in play", false);
                }
            });
    }
    host.SetOverlayDrawer(
        [&adWorld, &notice](int x, int y, int w, int h)
        {
            {
                Engine::World::CurrentScope use(&adWorld);
                UiPass::Draw(adWorld, x, y, w, h);
            }
            if (notice && notice->Visible())
            {
                Engine::World::CurrentScope use(&notice->GetWorld());
                UiPass::Draw(notice->GetWorld(), x, y, w, h);
            }
        });
    host.SetOverlayPreparer(
        [&adWorld](int x, int y, int w, int h)
        {
            Engine::World::CurrentScope use(&adWorld);
            UiPass::PrepareFrame(adWorld, x, y, w, h);
        });
    host.SetPointerTarget([&session]() -> Engine::InputState& { return session.PointerInput(); });
    host.SetGlReleaseHook([] { UiPass::Release(); });
    host.SetFocusHandler([&audio](bool active) { audio.SetMasterMute(!active); });
    auto frame = [&session, &host, &audio, &watcher, &notice](float step)
    {
        audio.Poll();
        if (watcher)
        {
            WatchData(session, *watcher, *notice, step);
        }
        session.Frame(step);
        // Behind a full-screen ad the game stands still and was not drawn. While the ad covers
        // it nobody sees it; the frame the ad closed in draws it as it stands.
        if (!session.GameSteppedThisFrame())
        {
            if (session.Ads().FullScreenUp())
            {
                host.DrawCovered();
            }
            else
            {
                host.Redraw();
            }
        }
        host.DrawOverlay();
    };
    const int result = host.Run(
        world, config, frame, [&session] { return session.Finished(); }, [&session] { session.Back(); });
    if (result == 0 && (options.frames > 0 || options.levels > 0))
    {
        std::printf("%s\n", session.Summary().c_str());
    }
    return result;
}

} // namespace Lumora

// The window module's entry point (see WindowModule), the one name the module shows the program.
extern "C" __attribute__((visibility("default"))) int
LumoraRunWindow(const Lumora::HostOptions& options, std::shared_ptr<const Lumora::DesignerData> data,
                std::shared_ptr<const Lumora::InputRecording> replay)
{
    return Lumora::DesktopRunner::Run(options, std::move(data), std::move(replay));
}
static_assert(std::is_same_v<decltype(&LumoraRunWindow), Lumora::WindowModule::Entry>);
