// Any bytes as a daily reward's stored time: a time read is a real date and time, and writing it
// gives a text that reads back to the same time.
#include "screens/StoredDayTime.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Engine::LocalDateTime time;
    if (!Lumora::StoredDayTime::Parse(std::string(reinterpret_cast<const char*>(bytes), size), time))
    {
        return 0;
    }
    Engine::LocalDateTime again;
    if (!Engine::LocalDateTime::IsValid(time) ||
        !Lumora::StoredDayTime::Parse(Lumora::StoredDayTime::Format(time), again) || !(again == time))
    {
        __builtin_trap();
    }
    return 0;
}
