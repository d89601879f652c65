#pragma once

#include <filesystem>
#include <string>

namespace Engine
{

// Where the running program lies, so that an installed game can find what it ships beside itself
// wherever its package or archive was unpacked. Only the program's own location counts: nothing
// from the environment or the working folder steers it.
class ProgramFolder
{
  public:
    // The folder of the running program, its links resolved (/proc/self/exe); empty when the
    // system cannot tell it.
    static std::filesystem::path Find();

    // `relative` taken from `programFolder` and made plain (no "." or ".."), when it names a
    // folder; empty otherwise, and always when `programFolder` is empty.
    static std::filesystem::path Beside(const std::filesystem::path& programFolder, const std::string& relative);
};

} // namespace Engine
