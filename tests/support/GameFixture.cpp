/*
 * Plugs the fakes into the world's services while no scene is loaded yet, then turns a test's
 * actions into calls on the world. StepSeconds converts its time to whole frames and runs them
 * through Step, and the pointer methods only set the input state.
 */
#include "tests/support/GameFixture.h"

#include <cmath>

namespace
{
Engine::WorldOptions SeededOptions(std::uint64_t seed)
{
    Engine::WorldOptions options;
    options.seed = seed;
    return options;
}
} // namespace

GameFixture::GameFixture(std::uint64_t seed) : world(SeededOptions(seed))
{
    Engine::PlatformServices& services = world.Services();
    services.clock = &clock;
    services.urlOpener = &urlOpener;
    services.shareSheet = &shareSheet;
    services.screenCapture = &screenCapture;
    services.pictures = &pictures;
    services.primaryAds = &primaryAds;
    services.secondaryAds = &secondaryAds;
    services.persistentDataPath = dataFolder.Path();
    screenCapture.SetScreenSize(world.ScreenWidth(), world.ScreenHeight());
}

void GameFixture::Step(int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        world.Step(FixedStep);
    }
}

// Rounds up: 0.02 s is about 1.2 frames, so two are run, while 0 s runs none.
void GameFixture::StepSeconds(float seconds)
{
    // The small slack keeps 1.0 s at 60 frames despite float rounding.
    Step(static_cast<int>(std::ceil(seconds / FixedStep - 1e-3f)));
}

void GameFixture::PressPointer(float x, float y)
{
    pointerHeld = true;
    MovePointer(x, y);
}

// Also works with no press before it: the position changes while the pointer stays up.
void GameFixture::MovePointer(float x, float y)
{
    pointerX = x;
    pointerY = y;
    world.GetInput().SetPointer(pointerHeld, pointerX, pointerY);
}

void GameFixture::ReleasePointer()
{
    // The last position is kept, so the release happens where the pointer was.
    pointerHeld = false;
    world.GetInput().SetPointer(false, pointerX, pointerY);
}

void GameFixture::LoadScene(const std::string& name)
{
    // A failed ASSERT_TRUE leaves only this function, so the calling test goes on with the scene
    // it had.
    ASSERT_TRUE(world.HasScene(name)) << "no builder registered for scene " << name;
    world.LoadSceneNow(name);
}
