// Any bytes as a recording: the reader refuses what it cannot play and never crashes or hangs,
// and a recording it accepts holds only what a run can have and writes back to itself.
#include "app/HostOptions.h"
#include "app/InputRecording.h"

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace Lumora;

namespace
{

void Check(const std::string& text)
{
    InputRecording recording;
    std::string reason;
    if (!recording.Parse(text, reason))
    {
        if (reason.empty())
        {
            __builtin_trap();
        }
        return;
    }
    for (const InputRecording::Frame& frame : recording.frames)
    {
        if (!(frame.step >= 0.0f) || frame.screenWidth < 1 || frame.screenHeight < 1 ||
            frame.screenWidth > Lumora::HostOptions::MaxWindowSide ||
            frame.screenHeight > Lumora::HostOptions::MaxWindowSide)
        {
            __builtin_trap();
        }
    }
    const std::string written = recording.Serialize();
    InputRecording again;
    if (!again.Parse(written, reason) || again.Serialize() != written)
    {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    Check(text);
    // A mutation almost never keeps the checksum right; sealed again, the bytes reach the header
    // and frame readers behind it, as an edited file sealed by hand would.
    std::string body = text.substr(0, text.rfind("{\"checksum\""));
    if (body.empty() || body.back() != '\n')
    {
        body += '\n';
    }
    char closing[40];
    std::snprintf(closing, sizeof closing, "{\"checksum\":\"%016" PRIx64 "\"}\n",
                  InputRecording::Checksum(body.data(), body.size()));
    Check(body + closing);
    return 0;
}
