/*
 * Gathers frame durations in memory while a run lasts, then writes them out with one line of
 * statistics. ConfigureFromEnvironment comes first, since it sets the switch that Add and Finish
 * obey and drops earlier times.
 */
#include "desktop/FrameTimeLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Lumora
{

void FrameTimeLog::ConfigureFromEnvironment()
{
    const char* path = std::getenv("LUMORA_FRAME_TIMES");
    enabled = path != nullptr && path[0] != '\0';
    file = enabled ? path : "";
    times.clear();
    if (enabled)
    {
        // An hour at 60 fps, so the log does not grow its buffer in the middle of play.
        times.reserve(60 * 60 * 60);
    }
}

void FrameTimeLog::Add(double milliseconds)
{
    if (enabled)
    {
        times.push_back(static_cast<float>(milliseconds));
    }
}

std::string FrameTimeLog::Summary() const
{
    // One frame alone leaves nothing to measure once the first is skipped.
    if (times.size() < 2)
    {
        return "frames " + std::to_string(times.size()) + ", too few to summarise";
    }
    std::vector<float> sorted(times.begin() + 1, times.end());
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    // An even count takes the mean of the middle two: 15, 16, 18 and 40 give 17.
    const float median = n % 2 == 1 ? sorted[n / 2] : 0.5f * (sorted[n / 2 - 1] + sorted[n / 2]);
    // For 200 sorted frames this is index 198, the second longest; for 50 it is index 49, the
    // longest.
    const float p99 = sorted[std::min(n - 1, (n * 99) / 100)];
    // Searches the unsorted times, so the distance from the beginning is the frame's own number,
    // counted from 0.
    const auto longest = std::max_element(times.begin() + 1, times.end());
    char text[200];
    std::snprintf(text, sizeof text,
                  "frames %zu, median %.2f ms, p99 %.2f ms, max %.2f ms (frame %td), max/median %.2f", n, median, p99,
                  *longest, longest - times.begin(), median > 0.0f ? *longest / median : 0.0f);
    return text;
}

bool FrameTimeLog::Finish()
{
    if (!enabled)
    {
        return true;
    }
    std::FILE* out = std::fopen(file.c_str(), "w");
    bool written = out != nullptr;
    if (out != nullptr)
    {
        for (float ms : times)
        {
            std::fprintf(out, "%.3f\n", ms);
        }
        // Buffered text may reach the disk only on closing, so a full disk can show up here first.
        written = std::fclose(out) == 0;
    }
    if (!written)
    {
        std::fprintf(stderr, "lumora: could not write the frame times to %s\n", file.c_str());
    }
    std::fprintf(stderr, "lumora: frame times: %s\n", Summary().c_str());
    return written;
}

} // namespace Lumora
