#pragma once

#include <vector>

namespace Lumora
{

// What stands behind a level's shapes (the bars around the column, the clear colour and the
// gradient backgrounds) kept as a picture of the window's own size. It changes only with the
// window, the level's colours and the camera's lens, so it is drawn once for each of those and
// copied under every frame in place of a clear: on a software renderer shading the full-screen
// gradient and its dither took a third of a level frame, while a copy between two buffers of one
// size and layout is a row-by-row memory copy.
//
// The picture is told apart by a key: every number that went into drawing it. A frame with the
// same key gets the same pixels as drawing them again would give.
class GlSkyPicture
{
  public:
    GlSkyPicture() = default;
    GlSkyPicture(const GlSkyPicture&) = delete;
    GlSkyPicture& operator=(const GlSkyPicture&) = delete;
    ~GlSkyPicture();

    // Looks at what the current context offers. Call once a context is made, before any other.
    void Init(bool openGlEs);
    void Release();

    // Whether the picture held is the one `key` describes at this size.
    bool Holds(int width, int height, const std::vector<float>& key) const;
    // Makes the picture's buffer, (re)made at this size, the one drawn into and forgets what it
    // held. False, with the drawing target left as it was, if the driver cannot give one.
    bool StartDrawing(int width, int height);
    // The picture now shows what `key` describes; `target` is drawn into again.
    void Keep(const std::vector<float>& key, unsigned target);
    // Copies the whole picture into `target`, which must be of the picture's size and hold one
    // sample a pixel (OpenGL ES refuses a copy into a multisampled buffer). The scissor test must
    // be off. `target` stays the one drawn into.
    void CopyTo(unsigned target) const;

  private:
    bool gles = false;
    // Mesa's switch that stores a buffer bottom row first, as it stores a window.
    bool flipY = false;
    unsigned framebuffer = 0;
    unsigned texture = 0;
    int width = 0;
    int height = 0;
    bool valid = false;
    std::vector<float> held;
};

} // namespace Lumora
