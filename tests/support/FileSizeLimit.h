#pragma once

#include <sys/resource.h>

// A limit on the size of any file this process writes, as a full disk would stop a write
// part-way; writing past it fails (the signal it would raise is ignored meanwhile). Lifted by
// `Lift` or when the object goes, so a failed assertion never leaves the limit on the tests
// that follow.
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(rlim_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

    // False when the limit could not be set.
    bool Active() const { return active; }
    void Lift();

  private:
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
    bool active = false;
};
