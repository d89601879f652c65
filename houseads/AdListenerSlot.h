#pragma once

#include "houseads/AdNotificationThread.h"

#include <mutex>
#include <utility>

namespace Lumora
{

// The one listener of a stand-in ad network and the lock that keeps it: a notification is
// queued on the network's AdNotificationThread and reaches the listener that is set when it is
// sent. Setting a listener waits for a notification in flight, so once Set returns an earlier
// listener is never called again and may be destroyed.
template <class Listener> class AdListenerSlot
{
  public:
    void Set(Listener* value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        listener = value;
    }

    // Main thread: queues `call(listener)` for the next delivery.
    template <class Call> void Notify(AdNotificationThread& thread, Call call)
    {
        thread.Post(
            [this, call = std::move(call)]
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (listener != nullptr)
                {
                    call(*listener);
                }
            });
    }

  private:
    std::mutex mutex;
    Listener* listener = nullptr;
};

} // namespace Lumora
