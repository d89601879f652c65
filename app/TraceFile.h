#pragma once

#include <fstream>
#include <string>

namespace Lumora
{

// The file that --trace names: one JSON line per game event. A regular file (made if missing) or
// the program's own output as /dev/stdout or /dev/stderr; anything else at the path, and a file
// that cannot be written, leaves the run without a trace, said once on standard error.
class TraceFile
{
  public:
    // True when the trace is open for writing.
    bool Open(const std::string& path);
    bool IsOpen() const { return out.is_open(); }

    // Writes one line and hands it on at once: a game killed at any moment leaves every event up
    // to it, and a reader following the file sees each one as it happens.
    void WriteLine(const std::string& line);
    // Hands the lines written so far on (the browser's console takes whole lines only).
    void Flush() { out.flush(); }
    // The last lines out, as the run ends; a write that failed is said.
    void Close();

  private:
    void Check();

    std::string path;
    std::ofstream out;
    bool failureReported = false;
};

} // namespace Lumora
