// Any bytes as a stored settings file: read without a crash, and whatever is read writes back to
// a text that reads the same and fits the same size limit.
#include "engine/StoredSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Engine::StoredSettings settings;
    if (!settings.Restore(std::string(reinterpret_cast<const char*>(bytes), size)))
    {
        return 0;
    }
    const std::string written = settings.Serialized();
    Engine::StoredSettings again;
    if (!again.Restore(written) || again.Serialized() != written || written.size() > size + 64)
    {
        __builtin_trap();
    }
    return 0;
}
