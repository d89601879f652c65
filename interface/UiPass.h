#pragma once

namespace Engine
{
class World;
} // namespace Engine

namespace Lumora
{

class UiRenderer;
struct UiRendererOptions;

// The interface part of a desktop frame, called after the 3D scene is drawn with the game's GL
// context current. The renderer and its font are made on the first call; a missing font is
// reported once on standard error and the interface is drawn without its texts.
class UiPass
{
  public:
    // Finds the font and bakes its letters on a worker thread, so the first frame does not wait
    // for them: call it before the window opens. The first Draw takes the result (waiting for
    // the worker if it is not done yet). Calling it again before that Draw does nothing. A build
    // without threads (the browser) bakes them in the first Draw, while the game loads.
    static void Prepare();
    // What the platform's GL is like (the desktop's by default); takes effect when the renderer
    // is next made, so call it before the first Draw.
    static void SetOptions(const UiRendererOptions& options);
    // Draws the canvases of `world` into the viewport (framebuffer pixels, origin lower left).
    static void Draw(Engine::World& world, int vpX, int vpY, int vpW, int vpH);
    // Collects the next Draw of `world` and brings the shapes' texture up to date for it: call it
    // before the frame draws anything into the window (see UiRenderer::PrepareFrame).
    static void PrepareFrame(Engine::World& world, int vpX, int vpY, int vpW, int vpH);
    // Frees the GL objects; call it while the context is still current, before it is destroyed.
    // The next Draw builds everything again.
    static void Release();
    // The renderer, once Draw has made it (null before).
    static UiRenderer* Renderer();
};

} // namespace Lumora
