/*
 * Takes and drops an exclusive flock on a lock file inside a folder. Acquire opens the file,
 * checks that it is a regular one and only then locks it; the open descriptor kept in fd carries
 * the lock, and Release gives it up by closing it.
 */
#include "engine/FolderLock.h"

#include "engine/StoredFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{

FolderLock::~FolderLock() { Release(); }

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::string& reason)
{
    // The lock belongs to the open file, so without this a second Acquire on the same folder would
    // meet this object's own lock and answer Taken.
    Release();
    const std::string path = (std::filesystem::path(folder) / FileName).string();
    // Never through a link, never waiting on a pipe: anything at the path but a file the game
    // can hold leaves the folder unlocked, and the caller then writes nothing.
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (file < 0)
    {
        // Kept before lstat, which may overwrite errno.
        const int error = errno;
        struct stat info
        {
        };
        if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        {
            reason = path + " is " + StoredFile::KindOf(info.st_mode) + ", not a lock file";
        }
        else
        {
            reason = "cannot open " + path + ": " + std::strerror(error);
        }
        return Result::Unavailable;
    }
    struct stat info
    {
    };
    // Checks the opened file itself, since a named pipe can open without an error.
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(file);
        reason = path + " is " + StoredFile::KindOf(info.st_mode) + ", not a lock file";
        return Result::Unavailable;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0)
    {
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
