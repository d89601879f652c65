#pragma once

#include "capture/PngWriter.h"
#include "engine/Image.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace Lumora
{

// Encodes and writes screenshots on a thread of its own: deflating a screen and syncing the
// file to disk took a frame of its own at the end of every level (about thirty milliseconds,
// ten frames' worth). The pictures are written in the order given; the destructor writes what
// is still waiting. A platform without threads (the page) turns the thread off: there the
// pictures wait for Pump, which the page calls at the start of a later frame, so the frame that
// ends a level pays only for reading the screen back.
class ScreenshotWriter
{
  public:
    ScreenshotWriter() = default;
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Queues the picture for `path`. False with the reason of the last write that failed since
    // the one before (a failure is known only once the thread got to it).
    bool Write(Engine::Image image, const std::string& path, PngWriter::Packing packing, std::string& error);
    // Waits until every queued picture is written; false with the reason when one failed.
    bool Drain(std::string& error);
    // Without a thread of its own: writes the oldest waiting picture. With one: nothing to do.
    void Pump();
    // Whether pictures are written on a thread of their own (the default). Set before the first
    // Write.
    void SetOwnThread(bool value) { ownThread = value; }

  private:
    struct Job
    {
        Engine::Image image;
        std::string path;
        PngWriter::Packing packing;
    };
    void Run();
    // The writer thread's priority: the normal one while someone waits for it, else idle time.
    void SetWaitedFor(bool waited);

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    bool ownThread = true;
    bool busy = false;
    bool stopping = false;
    std::string failure;
    std::thread thread;
};

} // namespace Lumora
