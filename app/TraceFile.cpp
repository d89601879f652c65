#include "app/TraceFile.h"

#include "engine/StoredFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lumora
{

namespace
{
// A trace goes to a file, or to the program's own output. A named pipe would hold the game at
// its start until something read it, and a device is no place to keep one. Empty when fine.
std::string TraceTargetProblem(const std::string& path)
{
    if (path == "/dev/stdout" || path == "/dev/stderr")
    {
        return std::string();
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat info
    {
    };
    const bool known = fd >= 0 ? ::fstat(fd, &info) == 0 : ::stat(path.c_str(), &info) == 0;
    if (fd >= 0)
    {
        ::close(fd);
    }
    // What cannot be opened at all is said when the trace is opened.
    if (!known || S_ISREG(info.st_mode))
    {
        return std::string();
    }
    return std::string("is ") + Engine::StoredFile::KindOf(info.st_mode) + ", not a file";
}
} // namespace

bool TraceFile::Open(const std::string& tracePath)
{
    path = tracePath;
    const std::string problem = TraceTargetProblem(path);
    if (!problem.empty())
    {
        std::fprintf(stderr, "lumora: the trace file %s %s; running without a trace\n", path.c_str(), problem.c_str());
        return false;
    }
    out.open(path, std::ios::out | std::ios::trunc);
    if (!out)
    {
        std::fprintf(stderr, "lumora: cannot write the trace file %s; running without a trace\n", path.c_str());
        return false;
    }
    return true;
}

void TraceFile::WriteLine(const std::string& line)
{
    out << line << '\n';
    out.flush();
    Check();
}

void TraceFile::Close()
{
    if (out.is_open())
    {
        out.flush();
        Check();
    }
}

void TraceFile::Check()
{
    // A full disk shows on the line that did not fit; it is said once.
    if (!out && !failureReported)
    {
        failureReported = true;
        std::fprintf(stderr, "lumora: cannot write the trace file %s (%s); the trace is incomplete\n", path.c_str(),
                     std::strerror(errno));
    }
}

} // namespace Lumora
