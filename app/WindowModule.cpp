#include "app/WindowModule.h"

#include "app/InstallLayout.h"
#include "engine/ProgramFolder.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <utility>

// The install rules give the relative place; a program that was never installed finds the
// module in its build folder.
#ifndef LUMORA_MODULES_BESIDE_PROGRAM
#define LUMORA_MODULES_BESIDE_PROGRAM ""
#endif
#ifndef LUMORA_INSTALLED_MODULES
#define LUMORA_INSTALLED_MODULES LUMORA_BUILD_FOLDER
#endif
#ifndef LUMORA_BUILD_FOLDER
#define LUMORA_BUILD_FOLDER ""
#endif

namespace Lumora
{

std::string WindowModule::File(const std::string& programFolder, const std::string& besideProgram,
                               const std::string& installedFolder, const std::string& buildFolder)
{
    // The same choice as the designer data's, the build folder standing for the checkout.
    const InstallLayout::Places places = {besideProgram, installedFolder, buildFolder, buildFolder};
    return (std::filesystem::path(InstallLayout::DataFolder(programFolder, places)) / FileName).string();
}

int WindowModule::Run(const HostOptions& options, std::shared_ptr<const DesignerData> data,
                      std::shared_ptr<const InputRecording> replay)
{
    const std::string file = File(Engine::ProgramFolder::Find().string(), LUMORA_MODULES_BESIDE_PROGRAM,
                                  LUMORA_INSTALLED_MODULES, LUMORA_BUILD_FOLDER);
    // Never closed: the module's objects live until the program ends.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr)
    {
        const char* reason = dlerror();
        std::fprintf(stderr, "lumora: the window module could not be opened (%s); run with --headless\n",
                     reason != nullptr ? reason : file.c_str());
        return 1;
    }
    const auto entry = reinterpret_cast<Entry>(dlsym(module, EntryName));
    if (entry == nullptr)
    {
        std::fprintf(stderr, "lumora: %s is no window module of this game (it has no %s)\n", file.c_str(), EntryName);
        return 1;
    }
    return entry(options, std::move(data), std::move(replay));
}

} // namespace Lumora
