/*
 * Steps a session at a fixed 1/60 s until it reports itself finished, then prints its closing
 * summary line; the pace from the environment only adds sleeps between frames.
 */
#include "app/HeadlessRunner.h"

#include "app/GameSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace Lumora
{

double HeadlessRunner::PaceFromEnvironment()
{
    const char* value = std::getenv("LUMORA_PACE");
    if (value == nullptr || value[0] == '\0')
    {
        return 0.0;
    }
    char* end = nullptr;
    const double pace = std::strtod(value, &end);
    // The end pointer must reach the end of the text, so "60" passes and "60fps" is refused. The
    // range is tested as a negated whole because NaN fails every comparison and so is refused too.
    if (end == value || *end != '\0' || !(pace >= 1.0 && pace <= 1000000.0))
    {
        std::fprintf(stderr,
                     "lumora: LUMORA_PACE=%.40s is not a number of frames a second from 1 to 1000000; running "
                     "as fast as it goes\n",
                     value);
        return 0.0;
    }
    return pace;
}

int HeadlessRunner::Run(GameSession& session)
{
    constexpr float step = 1.0f / 60.0f;
    const double pace = PaceFromEnvironment();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    long long frames = 0;
    while (!session.Finished())
    {
        session.Frame(step);
        if (pace > 0.0)
        {
            // Frame n is due n / pace seconds after the start: a slow frame is caught up on, not
            // carried into every later one.
            ++frames;
            // At pace 60, frame 30 is due 0.5 s after the start; a due time already past returns
            // without sleeping.
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(static_cast<double>(frames) / pace)));
        }
    }
    std::printf("%s\n", session.Summary().c_str());
    return 0;
}

} // namespace Lumora
