#pragma once

#include "capture/PngWriter.h"
#include "capture/ScreenshotWriter.h"
#include "engine/ScreenCapture.h"
#include "render/GameViewport.h"

namespace Lumora
{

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
    // How the PNG is packed: the browser stores it as it is, as deflating a screen there took
    // most of a hundred milliseconds of the frame that ends a level.
    void SetPacking(PngWriter::Packing value) { packing = value; }
    // WritePng hands the picture to a writer thread and returns at once, so the frame that takes
    // a screenshot costs only the read-back; a failure then shows at the next WritePng or at
    // FinishWrites. Off: WritePng returns once the file is written.
    void SetWriteInBackground(bool value) { background = value; }
    // Waits for the pictures handed to the writer; false (with LastError) when one failed.
    bool FinishWrites();
    // Where the writer has no thread (a browser): writes the oldest picture waiting. The host
    // calls it at the start of each frame.
    void PumpWrites() { writer.Pump(); }

    bool Capture(Engine::Image& image) override;
    bool WritePng(const Engine::Image& image, const std::string& path) override;
    // Writing in the background on the desktop, the screen is read into a pixel buffer and the
    // frame goes on: waiting for the driver to finish the frame and copy it out took most of
    // the frame that ends a level. Poll hands the picture to the writer once the driver is done.
    bool CaptureToPng(const std::string& path) override;
    // Called once a frame by the host: takes a finished read-back to the writer.
    void Poll();
    // Why the last PNG could not be written.
    const std::string& LastError() const { return lastError; }

  private:
    // The read-back in flight: its buffer, the fence after it and where the picture goes.
    struct PendingRead
    {
        unsigned buffer = 0;
        void* fence = nullptr;
        int width = 0;
        int height = 0;
        std::string path;
    };
    // Waits for the read-back in flight when `wait`, else only takes it if it is done.
    void TakePendingRead(bool wait);
    // Flips the rows of an RGBA read-back into a top-down RGB picture.
    static Engine::Image FromReadBack(const std::uint8_t* rgba, int width, int height);

    PendingRead pending;
    GameViewport viewport;
    bool ready = false;
    PngWriter::Packing packing = PngWriter::Packing::Compressed;
    bool background = false;
    std::string lastError;
    ScreenshotWriter writer;
};

} // namespace Lumora
