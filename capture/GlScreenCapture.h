#pragma once

#include "capture/PngWriter.h"
#include "capture/ScreenshotWriter.h"
#include "engine/Image.h"
#include "engine/ScreenCapture.h"
#include "render/GameViewport.h"

#include <cstdint>
#include <string>
#include <vector>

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
    // Off for a platform without threads: the pictures then wait for PumpWrites.
    void SetWriterThread(bool value) { writer.SetOwnThread(value); }
    // Where the writer has no thread (a browser): writes the oldest picture waiting. The host
    // calls it at the start of each frame.
    void PumpWrites() { writer.Pump(); }

    bool Capture(Engine::Image& image) override;
    bool WritePng(const Engine::Image& image, const std::string& path) override;
    // Writing in the background, the screen is read into a pixel buffer and the frame goes on:
    // waiting for the driver to finish the frame and copy it out took most of the frame that
    // ends a level (in a browser on a slow phone, twice a 60th of a second). Poll hands the
    // picture to the writer once the driver is done; on the desktop a band of rows a frame, so
    // that no frame carries the whole picture's conversion.
    bool CaptureToPng(const std::string& path) override;
    // Called once a frame by the host: takes a finished read-back (or its next band) to the
    // writer.
    void Poll();
    // Whether a screenshot is still being taken from its pixel buffer.
    bool Reading() const { return pending.fence != nullptr || pending.banded; }
    // Frees the GL objects of a read-back still in flight; the host calls it while its context
    // is still current, after FinishWrites.
    void ReleaseGl();
    // Why the last PNG could not be written.
    const std::string& LastError() const { return lastError; }
    // Pixels taken from the pixel buffer a frame on the desktop: a quarter of a megabyte, a few
    // frames' worth of a phone-sized screen.
    static constexpr int BandPixels = 1 << 16;

  private:
    // The read-back in flight: its pixel buffer, the fence
    // after it, where the picture goes and, on the desktop, the picture so far and how many
    // rows of the buffer (from the top of the screen) are in it.
    struct PendingRead
    {
        unsigned buffer = 0;
        void* fence = nullptr;
        bool banded = false;
        int rowsRead = 0;
        Engine::Image image;
        int width = 0;
        int height = 0;
        std::string path;
    };
    // Waits for the read-back in flight when `wait`, else only takes it (or its next band) if
    // it is done.
    void TakePendingRead(bool wait);
    // Whether the read-back in flight has reached its buffer (waiting for it when `wait`).
    bool ReadBackDone(bool wait);
    // Takes up to `rows` more rows from the pixel buffer into the picture; false on an error.
    bool ReadBand(int rows);
    // Frees the fence and a browser's buffer of the read-back in flight and forgets it.
    void DropPendingRead();
    // Appends `rows` rows of an RGBA read-back, in OpenGL's bottom-up order, to a top-down RGB
    // picture: the last row first.
    static void AppendRows(const std::uint8_t* rgba, int width, int rows, std::vector<std::uint8_t>& rgb);

    PendingRead pending;
    GameViewport viewport;
    bool ready = false;
    PngWriter::Packing packing = PngWriter::Packing::Compressed;
    bool background = false;
    std::string lastError;
    ScreenshotWriter writer;
};

} // namespace Lumora
