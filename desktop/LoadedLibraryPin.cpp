#include "desktop/LoadedLibraryPin.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace Lumora
{

#if defined(__SANITIZE_ADDRESS__)
namespace
{
int Pin(dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
    {
        // RTLD_NOLOAD takes the library only if it is there already; RTLD_NODELETE keeps it.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
} // namespace

void LoadedLibraryPin::PinAll() { dl_iterate_phdr(Pin, nullptr); }
#else
void LoadedLibraryPin::PinAll() {}
#endif

} // namespace Lumora
