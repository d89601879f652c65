/*
 * Loads a file whole under a size limit, and replaces one so that its path names either the old
 * contents or the complete new ones. Replace writes a temporary beside the target, flushes it and
 * renames it over the target. A process that dies before the rename leaves its temporary behind,
 * and RemoveLeftovers finds it by the ".tmp-" prefix, which must stay the same as in
 * TemporaryName.
 */
#include "engine/StoredFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{

namespace
{

std::string ErrnoText(int error) { return std::strerror(error); }

// A name no other writer picks: the process, a count within it and the clock.
std::string TemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) + "-" +
           std::to_string(static_cast<unsigned long long>(ticks) % 1000000007ull);
}

} // namespace

StoredFile::ReadResult StoredFile::Read(const std::string& path, std::size_t maxBytes, std::string& text,
                                        std::string& reason)
{
    text.clear();
    // Without O_NONBLOCK, opening a named pipe would wait for a writer forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
    {
        const int error = errno;
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist
        // either. `reason` is left untouched for a missing file.
        if (error == ENOENT || error == ENOTDIR)
        {
            return ReadResult::Missing;
        }
        reason = ErrnoText(error);
        return ReadResult::Failed;
    }
    struct stat info
    {
    };
    // Checks the open descriptor rather than the path, so the file examined is the very one read
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        reason = S_ISDIR(info.st_mode) ? ErrnoText(EISDIR) : "not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    char buffer[8192];
    // Runs until end of file or until the limit is passed, so at most one buffer too much is held.
    // With a limit of 10000, a 20000-byte file stops at 16384 if reads fill the buffer; a file of
    // exactly 10000 is accepted.
    while (text.size() <= maxBytes)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n < 0)
        {
            reason = ErrnoText(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0)
        {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (text.size() > maxBytes)
    {
        reason = "larger than " + std::to_string(maxBytes) + " bytes";
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

const char* StoredFile::KindOf(unsigned int mode)
{
    if (S_ISREG(mode))
    {
        return "a file";
    }
    if (S_ISDIR(mode))
    {
        return "a folder";
    }
    // Only a mode from lstat can match here, since stat and fstat on an ordinary descriptor report
    // what a link points to.
    if (S_ISLNK(mode))
    {
        return "a link";
    }
    if (S_ISFIFO(mode))
    {
        return "a named pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode))
    {
        return "a device";
    }
    if (S_ISSOCK(mode))
    {
        return "a socket";
    }
    return "something other than a file";
}

// Matches the temporaries of every process, so it must not run while a Replace of the same path is
// under way.
void StoredFile::RemoveLeftovers(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.has_parent_path() ? target.parent_path() : ".", error))
    {
        const std::string name = entry.path().filename().string();
        // Only files of our own naming; a link of that name goes, never what it points to.
        if (name.compare(0, prefix.size(), prefix) == 0 && !entry.is_directory(error))
        {
            fs::remove(entry.path(), error);
        }
    }
}

bool StoredFile::Replace(const std::string& path, const std::string& bytes, std::string& error)
{
    namespace fs = std::filesystem;
    struct stat info
    {
    };
    // A missing path passes, and so does a link: the rename then replaces the link itself and
    // leaves its target alone.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
    {
        // Renaming over a device node or a pipe would replace it, even as root.
        error = path + " exists and is not a regular file";
        return false;
    }
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        temporary = TemporaryName(path);
        // O_EXCL refuses a name that already exists, and only that failure earns another try. Mode
        // 0600 carries over to the final file, whatever permissions the old one had.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
        {
            break;
        }
    }
    if (fd < 0)
    {
        error = "cannot create " + temporary + ": " + ErrnoText(errno);
        return false;
    }
    // Takes the error code as an argument because the close and unlink in here may overwrite
    // errno.
    auto fail = [&](const char* what, int code)
    {
        error = std::string("cannot ") + what + " " + temporary + ": " + ErrnoText(code);
        if (fd >= 0)
        {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return false;
    };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0)
    {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        // A write may take only part of the data, so the loop advances by `n`. Zero progress
        // counts as an I/O error, which keeps it from spinning.
        if (n <= 0)
        {
            return fail("write", n < 0 ? errno : EIO);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    if (::fsync(fd) != 0)
    {
        return fail("flush", errno);
    }
    const int closed = ::close(fd);
    // Cleared before the result is checked, so that `fail` does not close the descriptor a second
    // time.
    fd = -1;
    if (closed != 0)
    {
        return fail("close", errno);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const int code = errno;
        ::unlink(temporary.c_str());
        error = "cannot replace " + path + ": " + ErrnoText(code);
        return false;
    }
    // Makes the rename itself durable. Some file systems cannot sync a folder; the new file is
    // in place by now either way, so that is not a failure.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0)
    {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

} // namespace Engine
