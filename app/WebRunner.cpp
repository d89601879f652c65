#include "app/WebRunner.h"

#include "app/GameSession.h"
#include "engine/World.h"
#include "interface/FontAtlas.h"
#include "interface/UiPass.h"
#include "interface/UiRendererOptions.h"
#include "scenes/DesignerData.h"
#include "screens/SceneName.h"
#include "web/IndexedDbFolder.h"
#include "web/OpenAlAudioBackend.h"
#include "web/WebHost.h"
#include "web/WebShareSheet.h"
#include "web/WebUrlOpener.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <emscripten.h>
#include <string>
#include <vector>

// In web/WebPage.js.
extern "C"
{
    void lumora_show_note(const char* text, int seconds);
    void lumora_show_summary(const char* line);
    void lumora_watch_page();
    void lumora_frame_done(double milliseconds, int drawn);
}

namespace Lumora
{

namespace
{

// Where IndexedDB's copy of the save folder is mounted.
constexpr const char* SaveFolder = "/save";
// Seconds of each frame given to making sounds: with the game's own few milliseconds a frame
// stays inside one 60th of a second, and the first music is ready a few seconds into the title
// screen.
constexpr double SynthSecondsPerFrame = 0.006;
// What a fast-forwarded frame may take, in milliseconds: most of a 60th of a second.
constexpr double FastMillisecondsPerFrame = 12.0;

// Everything the page's loop needs, alive from the first frame to the last.
struct WebGame
{
    HostOptions options;
    std::shared_ptr<const DesignerData> data;
    std::unique_ptr<OpenAlAudioBackend> audio;
    std::unique_ptr<GameSession> session;
    WebShareSheet shareSheet;
    WebUrlOpener urlOpener;
    WebHost host;
    // The page's ?fast: a seeded built-in player runs as many steps a frame as fit in a few
    // milliseconds (the tests' long runs), drawing only the last.
    bool fast = false;
    bool ended = false;
    // The first frame is drawn before any sound is made or Web Audio is started.
    bool shown = false;
    bool warmed = false;
    // The settings writes already copied to IndexedDB.
    std::uint64_t storedWrites = 0;

    void Tick();
    // One frame; false while the game is not yet started (nothing drawn).
    bool Step();
    // Builds what drawing needs before the game can start.
    void Warm();
    bool Start();
    void StoreSettings();
    void End();
};

WebGame* game = nullptr;

bool WebGame::Start()
{
    audio = std::make_unique<OpenAlAudioBackend>();
    // The effects are made over the first frames (any of them may be heard soon); each level's
    // music is made when the level first plays it, a slice a frame.
    const std::vector<std::string> clipNames = SoundSynth::EffectNames();
    audio->Prepare(clipNames);

    session = std::make_unique<GameSession>(options, data, audio.get());
    session->Services().shareSheet = &shareSheet;
    session->Services().urlOpener = &urlOpener;
    Engine::World& world = session->GetWorld();
    std::string error;
    if (!host.Open(world, "#canvas", error))
    {
        std::fprintf(stderr, "lumora: %s\n", error.c_str());
        lumora_show_note(("The game cannot start: " + error + ".").c_str(), 0);
        return false;
    }
    if (options.autoplay && options.hasSeed)
    {
        // A seeded built-in player plays exactly the headless run: the same steps on the same
        // screen.
        host.SetFixedStep(1.0f / 60.0f);
        host.SetFixedScreen(options.width, options.height);
        const char* fastValue = std::getenv("LUMORA_FAST");
        fast = fastValue != nullptr && fastValue[0] == '1';
    }
    host.SetUiDrawer([&world](int x, int y, int w, int h) { UiPass::Draw(world, x, y, w, h); });
    // The house ads lie over the game's picture and take the pointer while one fills the screen.
    Engine::World& adWorld = session->Ads().Stage().GetWorld();
    host.SetOverlayDrawer(
        [&adWorld](int x, int y, int w, int h)
        {
            Engine::World::CurrentScope use(&adWorld);
            UiPass::Draw(adWorld, x, y, w, h);
        });
    GameSession* running = session.get();
    host.SetPointerTarget([running]() -> Engine::InputState& { return running->PointerInput(); });
    host.SetFocusHandler(
        [this](bool visible)
        {
            audio->SetMasterMute(!visible);
            if (!visible)
            {
                StoreSettings();
            }
        });
    return true;
}

void WebGame::StoreSettings()
{
    if (session == nullptr)
    {
        return;
    }
    Engine::StoredSettings& settings = session->GetWorld().Settings();
    if (settings.IsDirty())
    {
        settings.Save();
    }
    storedWrites = settings.Writes();
    IndexedDbFolder::Flush();
}

void WebGame::End()
{
    ended = true;
    WebHost::StopLoop();
    if (options.frames > 0 || options.levels > 0)
    {
        const std::string summary = session->Summary();
        std::printf("%s\n", summary.c_str());
        std::fflush(stdout);
        lumora_show_summary(summary.c_str());
    }
    StoreSettings();
}

void WebGame::Tick()
{
    if (ended)
    {
        return;
    }
    const double start = emscripten_get_now();
    const bool drawn = Step();
    lumora_frame_done(emscripten_get_now() - start, drawn ? 1 : 0);
}

void WebGame::Warm()
{
    warmed = true;
    std::string error;
    // A failure is said by Start, which tries again.
    if (!host.OpenCanvas("#canvas", error))
    {
        return;
    }
    // The interface renderer builds its shaders on its first draw: a world without a canvas
    // draws nothing and leaves them built. It goes before the game's world is made, so that one
    // is the current world.
    const GameViewport& viewport = host.Canvas().Viewport();
    Engine::WorldOptions blank;
    blank.screenWidth = std::max(1, viewport.width);
    blank.screenHeight = std::max(1, viewport.height);
    Engine::World empty(blank);
    UiPass::Draw(empty, viewport.x, viewport.y, viewport.width, viewport.height);
}

bool WebGame::Step()
{
    if (session == nullptr)
    {
        // The context and shaders are made while IndexedDB loads the settings.
        if (!warmed)
        {
            Warm();
        }
        // The settings are read once IndexedDB has handed over its copy of them.
        if (!IndexedDbFolder::Loaded())
        {
            return false;
        }
        if (!Start())
        {
            ended = true;
            WebHost::StopLoop();
            return false;
        }
    }
    if (host.TakeBack())
    {
        // Back at the title does not quit: a page has nowhere to quit to, and a stopped loop
        // would leave a frozen picture. The browser's own back button leaves the page.
        if (session->GetWorld().ActiveScene().Name() != SceneName::Home)
        {
            session->Back();
        }
    }
    host.BeforeFrame();
    if (fast)
    {
        const double until = emscripten_get_now() + FastMillisecondsPerFrame;
        host.SetDrawing(false);
        while (!session->Finished() && emscripten_get_now() < until)
        {
            session->Frame(host.Step());
        }
        host.SetDrawing(true);
        host.Redraw();
    }
    else
    {
        session->Frame(host.Step());
        // Behind a full-screen ad the game stands still and was not drawn. While the ad covers
        // it nobody sees it; the frame the ad closed in draws it as it stands.
        if (!session->GameSteppedThisFrame())
        {
            if (session->Ads().FullScreenUp())
            {
                host.DrawCovered();
            }
            else
            {
                host.Redraw();
            }
        }
    }
    host.DrawOverlay();
    session->FlushTrace();
    if (shown)
    {
        audio->Pump(SynthSecondsPerFrame);
    }
    shown = true;
    // Written after every change, not a second later: a phone may close the tab at any moment.
    // Progress the game wrote at once in the frame (a level won, coins counted in) is copied to
    // IndexedDB in the same frame.
    const Engine::StoredSettings& settings = session->GetWorld().Settings();
    if (settings.IsDirty() || settings.Writes() != storedWrites)
    {
        StoreSettings();
    }
    if (session->Finished())
    {
        End();
    }
    return true;
}

} // namespace

extern "C"
{
    EMSCRIPTEN_KEEPALIVE void LumoraResumeSound() { OpenAlAudioBackend::Resume(); }

    EMSCRIPTEN_KEEPALIVE void LumoraPageHidden()
    {
        if (game != nullptr)
        {
            game->StoreSettings();
        }
    }
}

void WebRunner::StartLoadingSettings()
{
    static bool started = false;
    if (!started)
    {
        started = true;
        IndexedDbFolder::Mount(SaveFolder);
    }
}

int WebRunner::Run(const HostOptions& options, std::shared_ptr<const DesignerData> data)
{
    static WebGame web;
    game = &web;
    web.options = options;
    web.options.saveDir = SaveFolder;
    web.data = std::move(data);
    // The fonts are packed beside the program, cut to the letters the interface bakes.
    setenv("LUMORA_FONT", "/fonts/DejaVuSans.ttf", 1);
    // No thread to bake the letters on: the first frame bakes only those it shows, and the rest
    // follow a few milliseconds a frame.
    FontAtlas::SetDefaultBaking(FontAtlas::Baking::WhenDrawn);
    // WebGL 2: the ES shaders, no GL state read back, icons worked out in place.
    UiPass::SetOptions(UiRendererOptions::Browser());
    StartLoadingSettings();
    lumora_watch_page();
    // The context and shaders are made now rather than in the first animation frame.
    web.Warm();
    WebHost::StartLoop([] { game->Tick(); });
    return 0;
}

} // namespace Lumora
