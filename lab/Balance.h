#pragma once

#include <string>
#include <vector>

namespace Lumora
{

// `lumora --balance`: plays a range of levels with every skill tier and writes the table and the
// report. Returns the program's exit code.
class Balance
{
  public:
    static int Main(const std::vector<std::string>& args);
    // True when the command line asks for a balance run.
    static bool Wanted(const std::vector<std::string>& args);
};

} // namespace Lumora
