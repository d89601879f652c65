#include "capture/ScreenshotWriter.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#endif

#include <utility>

namespace Lumora
{

ScreenshotWriter::~ScreenshotWriter()
{
    if (!ownThread)
    {
        std::string error;
        Drain(error);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
    {
        SetWaitedFor(true);
        thread.join();
    }
}

bool ScreenshotWriter::Write(Engine::Image image, const std::string& path, PngWriter::Packing packing,
                             std::string& error)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (ownThread && !thread.joinable())
    {
        thread = std::thread([this] { Run(); });
    }
    // A picture still unpacked when the next one comes means idle time has not come round since
    // (a machine kept busy): the packer gets its share again, so pictures never pile up.
    SetWaitedFor(!jobs.empty() || busy);
    jobs.push_back(Job{std::move(image), path, packing});
    wake.notify_one();
    if (!failure.empty())
    {
        error = std::move(failure);
        failure.clear();
        return false;
    }
    return true;
}

bool ScreenshotWriter::Drain(std::string& error)
{
    if (!ownThread)
    {
        while (!jobs.empty())
        {
            Pump();
        }
    }
    SetWaitedFor(true);
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
    SetWaitedFor(false);
    if (!failure.empty())
    {
        error = std::move(failure);
        failure.clear();
        return false;
    }
    return true;
}

void ScreenshotWriter::Pump()
{
    if (ownThread || jobs.empty())
    {
        return;
    }
    Job job = std::move(jobs.front());
    jobs.pop_front();
    std::string error;
    if (!PngWriter::Write(std::move(job.image), job.path, error, job.packing))
    {
        failure = error;
    }
}

void ScreenshotWriter::SetWaitedFor(bool waited)
{
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Packing a screen takes tens of milliseconds of one core, and while the game runs nobody
    // waits for the file. At the normal priority the thread took a core from a software
    // renderer's rasterisers as a level's screenshot went to it, and the frame waited for the
    // rasteriser it had pushed aside (up to 6 ms); as an idle-time thread it runs only on a core
    // nothing else wants. Someone waiting for the files (the end of the game, a test) gets the
    // normal priority back, so a machine busy elsewhere cannot hold them up.
    if (thread.joinable())
    {
        const sched_param none{};
        pthread_setschedparam(thread.native_handle(), waited ? SCHED_OTHER : SCHED_IDLE, &none);
    }
#else
    (void)waited;
#endif
}

void ScreenshotWriter::Run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return !jobs.empty() || stopping; });
        if (jobs.empty())
        {
            return;
        }
        Job job = std::move(jobs.front());
        jobs.pop_front();
        busy = true;
        lock.unlock();
        std::string error;
        const bool written = PngWriter::Write(std::move(job.image), job.path, error, job.packing);
        lock.lock();
        busy = false;
        if (!written)
        {
            failure = error;
        }
        idle.notify_all();
    }
}

} // namespace Lumora
