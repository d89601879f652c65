/*
 * Draws a notice through the desktop host's overlay hook and judges it by pixels read back from
 * the framebuffer. The game world is only a camera with a white background, so whatever is not
 * white in the sampled band comes from the notice. The same band is counted three times: before
 * the notice is shown, while it is up and after its time has run out. Each count needs Redraw
 * first, which paints the game afresh, and then DrawOverlay on top.
 */
#include "app/DataNotice.h"
#include "desktop/DesktopHost.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "interface/UiPass.h"
#include "render/GlApi.h"
#include "tests/desktop/KeepGlDriverLoaded.h"
#include "tests/desktop/OffscreenConfig.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Engine;
using namespace Lumora;

// The notice of a watched data folder lies over the game's picture: a dark strip near the top
// with its lines in it, and nothing once it has gone.
TEST(DataNoticeDraw, TheNoticeIsADarkStripWithItsTextOverTheGameAndGoesAway)
{
    // Comes before the host opens its window, because it also sets the hint that picks SDL's
    // offscreen video driver.
    KeepGlDriverLoaded();
    World world;
    world.CreateGameObject("Camera")->AddComponent<Camera>()->SetBackgroundColor(Color(1.0f, 1.0f, 1.0f));
    DataNotice notice(world.ScreenWidth(), world.ScreenHeight());

    DesktopHost host;
    DesktopHostConfig config = OffscreenConfig();
    config.width = 540;
    config.height = 960;
    host.SetOverlayDrawer(
        [&notice](int x, int y, int w, int h)
        {
            if (notice.Visible())
            {
                World::CurrentScope use(&notice.GetWorld());
                UiPass::Draw(notice.GetWorld(), x, y, w, h);
            }
        });
    host.SetGlReleaseHook([] { UiPass::Release(); });
    ASSERT_TRUE(host.Open(world, config)) << host.Error();
    const GameViewport viewport = host.GetWindow().Viewport();
    // The notice was built with the world's screen size; the real viewport is known only once the
    // window is open.
    notice.SetScreenSize(viewport.width, viewport.height);

    // The middle of the strip's band near the top: how many pixels are the game's white, how
    // many the strip's dark and how many are letters (neither).
    struct Counts
    {
        int white = 0;
        int dark = 0;
        int letters = 0;
    };
    auto strip = [&viewport]()
    {
        // OpenGL counts rows from the bottom, so 92 to 96 percent lies near the top: rows 883 to
        // 920 of a 960 high viewport.
        const int bottom = viewport.y + viewport.height * 92 / 100;
        const int top = viewport.y + viewport.height * 96 / 100;
        const int left = viewport.x + viewport.width / 10;
        const int width = viewport.width * 8 / 10;
        std::vector<unsigned char> p(static_cast<size_t>(width) * static_cast<size_t>(top - bottom) * 4);
        glReadPixels(left, bottom, width, top - bottom, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        Counts counts;
        for (size_t i = 0; i < p.size(); i += 4)
        {
            // Pure white sums to 765, so 740 leaves a little room for rounding.
            const int sum = p[i] + p[i + 1] + p[i + 2];
            (sum > 740 ? counts.white : sum < 250 ? counts.dark : counts.letters) += 1;
        }
        return counts;
    };
    // Repeats the integer divisions of the strip, so the total matches exactly: 432 * 38 = 16416
    // for a 540 by 960 viewport.
    const int pixels = (viewport.width * 8 / 10) * (viewport.height * 96 / 100 - viewport.height * 92 / 100);

    host.Redraw();
    host.DrawOverlay();
    EXPECT_EQ(strip().white, pixels) << "no notice yet: the game's white";

    notice.Show("Data not taken: data/levels.json: line 21, column 30: malformed JSON (syntax error)", true);
    ASSERT_EQ(notice.Lines().size(), 2u);
    host.Redraw();
    host.DrawOverlay();
    const Counts shown = strip();
    EXPECT_EQ(shown.white, 0) << "the strip covers the game";
    EXPECT_GT(shown.dark, pixels / 2) << "the strip";
    EXPECT_GT(shown.letters, pixels / 50) << "its letters";

    // A single step just past the display time is enough, as nothing before it moves the notice's
    // clock.
    notice.Step(DataNotice::ProblemSeconds + 0.1f);
    EXPECT_FALSE(notice.Visible());
    host.Redraw();
    host.DrawOverlay();
    EXPECT_EQ(strip().white, pixels) << "the notice has gone";
    host.Close();
}
