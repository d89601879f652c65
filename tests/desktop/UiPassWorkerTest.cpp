#include "desktop/DesktopHost.h"
#include "engine/World.h"
#include "interface/FontAtlas.h"
#include "interface/UiPass.h"
#include "interface/UiRenderer.h"
#include "tests/desktop/KeepGlDriverLoaded.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace Lumora;

// The letters are baked on a worker while the window opens; the first draw takes them, waiting
// for the worker if it has not finished. Under ThreadSanitizer this is the font worker's check.
TEST(UiPassWorker, TheFirstDrawTakesTheLettersTheWorkerBaked)
{
    // One rasteriser thread: the driver's own threads are not what this test looks at.
    ::setenv("LP_NUM_THREADS", "0", 1);
    KeepGlDriverLoaded();
    UiPass::Prepare();
    Engine::World world;
    DesktopHost host;
    DesktopHostConfig config;
    config.offscreen = true;
    config.width = 108;
    config.height = 192;
    config.frameCap = 0;
    config.vsync = false;
    ASSERT_TRUE(host.Open(world, config)) << host.Error();
    UiPass::Draw(world, 0, 0, 108, 192);
    ASSERT_NE(UiPass::Renderer(), nullptr);
    EXPECT_TRUE(UiPass::Renderer()->Fonts().IsBuilt());
    EXPECT_TRUE(UiPass::Renderer()->Fonts().HasGlyph(FontAtlas::Weight::Bold, U'L'));
    UiPass::Release();
    host.Close();
}
