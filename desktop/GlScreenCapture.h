#pragma once

#include "desktop/Window.h"
#include "engine/ScreenCapture.h"

// Screenshots of the game as drawn: the game viewport of the frame being drawn, read back
// before it is shown. The game asks at the end of a frame, when the whole frame (3D and user
// interface) is in the back buffer.
class GlScreenCapture : public Engine::ScreenCapture
{
  public:
    // The part of the drawable area that is the game's screen; the host keeps it current.
    void SetViewport(const GameViewport& value) { viewport = value; }
    const GameViewport& Viewport() const { return viewport; }
    // False until the host has a context to read from.
    void SetReady(bool value) { ready = value; }

    bool Capture(Engine::Image& image) override;
    bool WritePng(const Engine::Image& image, const std::string& path) override;
    // Why the last PNG could not be written.
    const std::string& LastError() const { return lastError; }

  private:
    GameViewport viewport;
    bool ready = false;
    std::string lastError;
};
