#pragma once

#include <string>

namespace Engine
{

// An advisory lock on a folder, held through a lock file in it for as long as the object lives.
// Two games started on one save folder would otherwise write over each other's files; the
// second one finds the lock taken and runs without saving. The system drops the lock when the
// process ends, however it ends.
class FolderLock
{
  public:
    static constexpr const char* FileName = "lumora.lock";

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    enum class Result
    {
        Locked,
        // Another process holds the folder.
        Taken,
        // No lock could be held: the folder is read-only or missing, or something other than a
        // lock file (a folder, a link, a named pipe) stands at the lock's path. The reason says
        // which; the caller must not write to the folder.
        Unavailable,
    };

    // Tries once, without waiting.
    Result Acquire(const std::string& folder, std::string& reason);
    void Release();
    bool Held() const { return fd >= 0; }

  private:
    int fd = -1;
};

} // namespace Engine
