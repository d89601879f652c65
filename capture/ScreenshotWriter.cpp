#include "capture/ScreenshotWriter.h"

#include <utility>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define LUMORA_SCREENSHOTS_INLINE 1
#else
#define LUMORA_SCREENSHOTS_INLINE 0
#endif

namespace Lumora
{

bool ScreenshotWriter::HasThread() { return !LUMORA_SCREENSHOTS_INLINE; }

ScreenshotWriter::~ScreenshotWriter()
{
#if LUMORA_SCREENSHOTS_INLINE
    std::string error;
    Drain(error);
#endif
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (thread.joinable())
    {
        thread.join();
    }
}

bool ScreenshotWriter::Write(Engine::Image image, const std::string& path, PngWriter::Packing packing,
                             std::string& error)
{
    std::lock_guard<std::mutex> lock(mutex);
#if !LUMORA_SCREENSHOTS_INLINE
    if (!thread.joinable())
    {
        thread = std::thread([this] { Run(); });
    }
#endif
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
#if LUMORA_SCREENSHOTS_INLINE
    while (!jobs.empty())
    {
        Pump();
    }
#endif
    std::unique_lock<std::mutex> lock(mutex);
    idle.wait(lock, [this] { return jobs.empty() && !busy; });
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
#if LUMORA_SCREENSHOTS_INLINE
    if (jobs.empty())
    {
        return;
    }
    Job job = std::move(jobs.front());
    jobs.pop_front();
    std::string error;
    if (!PngWriter::Write(job.image, job.path, error, job.packing))
    {
        failure = error;
    }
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
        const bool written = PngWriter::Write(job.image, job.path, error, job.packing);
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
