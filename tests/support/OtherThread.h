#pragma once

#include <functional>

// Runs `work` on a new thread and waits for it, the way an ad SDK calls back from its own thread.
void RunOnOtherThread(const std::function<void()>& work);
