#include "engine/ProgramFolder.h"

#include <system_error>

namespace Engine
{

namespace fs = std::filesystem;

fs::path ProgramFolder::Find()
{
#if defined(__linux__)
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // A program whose file was deleted or replaced while it runs reads as "<path> (deleted)":
    // that path may hold something else now, so it is not trusted.
    if (ec || !program.is_absolute() || !fs::is_regular_file(program, ec))
    {
        return {};
    }
    return program.parent_path();
#else
    return {};
#endif
}

fs::path ProgramFolder::Beside(const fs::path& programFolder, const std::string& relative)
{
    if (programFolder.empty() || relative.empty())
    {
        return {};
    }
    const fs::path folder = (programFolder / relative).lexically_normal();
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
    {
        return {};
    }
    return folder;
}

} // namespace Engine
