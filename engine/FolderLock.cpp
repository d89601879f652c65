/*
 * Holds an flock on the lock file through an open descriptor, which is both the lock and the
 * record of holding it.
 */
#include "engine/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace Engine
{

FolderLock::~FolderLock() { Release(); }

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::string& reason)
{
    // A new open of the file would conflict with this object's own earlier lock and report Taken,
    // so that lock is dropped first.
    Release();
    const std::string path = (std::filesystem::path(folder) / FileName).string();
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (file < 0)
    {
        reason = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0)
    {
        // Saved because close may overwrite errno before it is read below.
        const int error = errno;
        ::close(file);
        if (error == EWOULDBLOCK)
        {
            return Result::Taken;
        }
        reason = "cannot lock " + path + ": " + std::strerror(error);
        return Result::Unavailable;
    }
    fd = file;
    return Result::Locked;
}

void FolderLock::Release()
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
}

} // namespace Engine
