#include "tests/support/OtherThread.h"

#include <thread>

void RunOnOtherThread(const std::function<void()>& work)
{
#if defined(LUMORA_NO_THREADS)
    // A build without threads (the browser) hears its ad networks on the caller's thread, as
    // AdNotificationThread sends them there.
    work();
#else
    std::thread thread(work);
    thread.join();
#endif
}
