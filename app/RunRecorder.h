#pragma once

#include "app/CrashRecorder.h"
#include "app/InputRecording.h"

#include <cstddef>
#include <string>

namespace Lumora
{

// The input of one run as it goes: every frame kept for --record, and the text of a crash's
// recording kept ready (CrashRecorder), so a run that dies leaves a file that plays it again.
class RunRecorder
{
  public:
    // `start` holds what the run depends on: its seed, data, stored settings and clock. Its frames
    // are kept when `recordFile` is given (written there by Finish); with `keepCrashRecording`, an
    // abort or an unexpected error leaves crash-<time>.recording in `saveFolder`.
    void Start(InputRecording start, const std::string& recordFile, const std::string& saveFolder,
               bool keepCrashRecording);

    // The frame about to run, with the pointer as the host set it, so a frame that fails is in
    // the recording; then the frame as it ran.
    void BeginFrame(const InputRecording::Frame& frame);
    void EndFrame(const InputRecording::Frame& frame);

    // Writes the crash's recording and says where on standard error (once): "the run stopped on
    // <why>; ...".
    void WriteCrashRecording(const std::string& why) { crashRecorder.Write(why.c_str()); }
    // The run is over: aborts are no longer caught, and --record's file is written.
    void Finish();

    // The input so far (no frames without --record).
    const InputRecording& Recording() const { return recording; }

  private:
    // A crash recording keeps four hours of play at 60 frames a second; --record keeps all.
    static constexpr std::size_t MaxKeptFrames = 60u * 60u * 60u * 4u;

    InputRecording recording;
    std::string recordFile;
    CrashRecorder crashRecorder;
};

} // namespace Lumora
