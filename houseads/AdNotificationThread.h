#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Lumora
{

// The thread a stand-in ad network sends its notifications from, as a phone's ad SDK calls the
// game from a thread of its own. Notifications queue up as the network decides them and are
// sent, in order, when the host calls Deliver between two frames; Deliver waits until every one
// has been sent. So the game hears its ads on another thread, yet always at the same point of
// the same frame, and a seeded run stays repeatable.
//
// A build without threads (LUMORA_NO_THREADS, the browser) sends them on the caller's thread
// inside Deliver, at that same point.
class AdNotificationThread
{
  public:
    using Notification = std::function<void()>;

    AdNotificationThread();
    AdNotificationThread(const AdNotificationThread&) = delete;
    AdNotificationThread& operator=(const AdNotificationThread&) = delete;
    // Sends what is still queued, then stops the thread.
    ~AdNotificationThread();

    // Main thread: queues a notification for the next Deliver.
    void Post(Notification notification);
    // Main thread: sends everything queued and returns when it has been sent.
    void Deliver();

  private:
    std::mutex mutex;
    std::deque<Notification> queued;
#ifndef LUMORA_NO_THREADS
    void Run();

    std::condition_variable wake;
    std::condition_variable done;
    // Notifications handed to the thread and not yet sent.
    std::deque<Notification> sending;
    bool stopping = false;
    std::thread worker;
#endif
};

} // namespace Lumora
