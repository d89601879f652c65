#include "tests/support/OtherThread.h"

#include <thread>

void RunOnOtherThread(const std::function<void()>& work)
{
    std::thread thread(work);
    thread.join();
}
