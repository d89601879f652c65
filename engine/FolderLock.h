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
        // No lock file could be made (a read-only folder); the reason says why.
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
