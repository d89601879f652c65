#pragma once

#include "app/InputRecording.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Lumora
{

// Keeps a run's recording as the text of its file while the run goes on, so that a run that dies
// can leave the file behind without building anything: the folder's path, the header line and
// every frame's line are made beforehand, and writing them takes only open, write, rename and
// close. That is safe inside a signal handler, even when the fault struck inside the allocator.
//
// The frames' lines go into one block of address space reserved at the start (only the pages
// written are ever backed); the frame in progress sits in a slot of its own, so a run that dies
// inside a frame keeps that frame too. What a crash reads is published with one atomic store.
class CrashRecorder
{
  public:
    CrashRecorder() = default;
    CrashRecorder(const CrashRecorder&) = delete;
    CrashRecorder& operator=(const CrashRecorder&) = delete;
    ~CrashRecorder();

    // Makes everything a crash needs: the file's folder, the header of `start` (its seed, data,
    // settings and clock) and room for `maxFrames` frames. Frames already in `start` are left out.
    void Prepare(const std::string& folder, const InputRecording& start, std::size_t maxFrames);
    bool Prepared() const { return region != nullptr; }

    // The frame about to run, with the pointer as the host set it: kept should the frame never end.
    void Begin(const InputRecording::Frame& frame);
    // The frame as it ran, in place of the one begun.
    void End(const InputRecording::Frame& frame);
    // True once more frames ran than there is room for; a crash then says so instead.
    bool Full() const { return full.load(std::memory_order_acquire); }

    // Writes crash-<UTC time>.recording in the folder and says on standard error where, or why
    // not: "lumora: the run stopped on <why>; ...". Once per recorder; async-signal-safe.
    void Write(const char* why) noexcept;

    // A SIGABRT (a failed assertion, an abort, a kill -ABRT) writes this recorder's file before
    // the process goes down as it would have. Only one recorder catches at a time.
    void CatchAborts();
    void StopCatchingAborts();

  private:
    void Publish(std::size_t committed, bool pending);

    std::string folderPrefix; // "<folder>/crash-"
    std::string headerBefore; // the header line up to its frame count
    std::string headerAfter;  // ... and from just after it to the line's end
    char* region = nullptr;
    std::size_t capacity = 0;
    std::size_t committed = 0;
    int width = 0;
    int height = 0;
    static constexpr std::size_t LongestLine = 160;
    char pendingLine[LongestLine] = {};
    std::size_t pendingLength = 0;
    // Where each line is made, kept so a frame in play allocates nothing.
    std::string scratch;
    // (committed bytes << 1) | 1 while a begun frame waits in its slot.
    std::atomic<std::uint64_t> published{0};
    std::atomic<bool> full{false};
    std::atomic<bool> written{false};
};

} // namespace Lumora
