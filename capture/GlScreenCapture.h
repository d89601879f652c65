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
    // Writing in the background, the frame is copied on the graphics side and the frame goes
    // on: waiting for the driver to finish the frame and copy it out took most of the frame that
    // ends a level (in a browser on a slow phone, twice a 60th of a second). On the desktop the
    // copy is then read a band of rows a frame, so no frame carries the whole read-back and
    // its conversion; a browser reads into a pixel buffer, taken once the driver is done.
    bool CaptureToPng(const std::string& path) override;
    // Called once a frame by the host: reads the next band of the copy, or takes a finished
    // read-back, and hands the whole picture to the writer.
    void Poll();
    // Whether a screenshot's copy is still being read, a band a frame.
    bool ReadingBands() const { return pending.copied; }
    // Frees the copy's framebuffer, kept from one screenshot to the next; the host calls it
    // while its context is still current, after FinishWrites.
    void ReleaseGl();
    // Why the last PNG could not be written.
    const std::string& LastError() const { return lastError; }
    // Pixels read from the copy a frame on the desktop: a quarter of a megabyte, a few frames'
    // worth of a phone-sized screen.
    static constexpr int BandPixels = 1 << 16;

  private:
    // The read-back in flight and where the picture goes: on the desktop the picture so far and
    // how many rows of the copy are read (from the top), in a browser the pixel buffer and the
    // fence after the read.
    struct PendingRead
    {
        bool copied = false;
        int rowsRead = 0;
        Engine::Image image;
        unsigned buffer = 0;
        void* fence = nullptr;
        int width = 0;
        int height = 0;
        std::string path;
    };
    // A framebuffer of its own that holds the copy of a frame. Made at the first screenshot and
    // kept, since making one cost the frame that ends a level most of a millisecond; made
    // again when the screen's size changes.
    struct CopyTarget
    {
        unsigned framebuffer = 0;
        unsigned colour = 0;
        int width = 0;
        int height = 0;
    };
    // Copies the viewport of the frame being drawn into the copy target (desktop).
    bool CopyFrame();
    // Reads up to `rows` more rows of the copy into the picture (desktop); false on an error.
    bool ReadBand(int rows);
    // Reads the viewport into a pixel buffer with a fence after it (browser).
    bool StartBufferRead();
    // Takes the read-back in flight to the writer: all of it when `wait`, else one band, or the
    // buffer only if the driver is done with it.
    void TakePendingRead(bool wait);
    // Whether the read-back in flight has reached its buffer (waiting for it when `wait`).
    bool ReadBackDone(bool wait);
    // Frees the pixel buffer and fence of the read-back in flight and forgets it.
    void DropPendingRead();
    // Appends `rows` rows of an RGBA read-back, OpenGL's bottom-up order, to a top-down RGB
    // picture: the last row first.
    static void AppendRows(const std::uint8_t* rgba, int width, int rows, std::vector<std::uint8_t>& rgb);

    PendingRead pending;
    GameViewport viewport;
    bool ready = false;
    PngWriter::Packing packing = PngWriter::Packing::Compressed;
    bool background = false;
    CopyTarget copy;
    std::string lastError;
    // One band's RGBA rows.
    std::vector<std::uint8_t> band;
    ScreenshotWriter writer;
};

} // namespace Lumora
