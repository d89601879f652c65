#include "houseads/AdNotificationThread.h"

#include <utility>

namespace Lumora
{

AdNotificationThread::AdNotificationThread()
{
#ifndef LUMORA_NO_THREADS
    worker = std::thread([this] { Run(); });
#endif
}

AdNotificationThread::~AdNotificationThread()
{
    Deliver();
#ifndef LUMORA_NO_THREADS
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
#endif
}

void AdNotificationThread::Post(Notification notification)
{
    std::lock_guard<std::mutex> lock(mutex);
    queued.push_back(std::move(notification));
}

#ifdef LUMORA_NO_THREADS

void AdNotificationThread::Deliver()
{
    // A notification may queue another; it waits for the next Deliver, as on the thread.
    std::deque<Notification> batch;
    {
        std::lock_guard<std::mutex> lock(mutex);
        batch.swap(queued);
    }
    for (Notification& notification : batch)
    {
        notification();
    }
}

#else

void AdNotificationThread::Deliver()
{
    std::unique_lock<std::mutex> lock(mutex);
    if (queued.empty())
    {
        return;
    }
    // A notification may queue another; it waits for the next Deliver.
    for (Notification& notification : queued)
    {
        sending.push_back(std::move(notification));
    }
    queued.clear();
    wake.notify_one();
    done.wait(lock, [this] { return sending.empty(); });
}

void AdNotificationThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (true)
    {
        wake.wait(lock, [this] { return stopping || !sending.empty(); });
        if (sending.empty() && stopping)
        {
            return;
        }
        while (!sending.empty())
        {
            Notification notification = std::move(sending.front());
            // Sent with the lock released, so a listener may call the network, which posts.
            lock.unlock();
            notification();
            lock.lock();
            sending.pop_front();
        }
        done.notify_all();
    }
}

#endif

} // namespace Lumora
