/*
 * Passes each frame to the crash recorder and, when a record file is named, to a list saved at the
 * end. Start comes first, then BeginFrame and EndFrame in pairs, then Finish.
 */
#include "app/RunRecorder.h"

#include <cstdio>
#include <utility>

namespace Lumora
{

void RunRecorder::Start(InputRecording start, const std::string& file, const std::string& saveFolder,
                        bool keepCrashRecording)
{
    recording = std::move(start);
    recordFile = file;
    if (!recordFile.empty())
    {
        // Room for 36000 frames, ten minutes at 60 a second; longer runs make the vector grow.
        recording.frames.reserve(60 * 60 * 10);
    }
    // A crash, even inside the allocator, leaves a file that plays the run again: everything it
    // needs is made now.
    if (keepCrashRecording)
    {
        crashRecorder.Prepare(saveFolder, recording, MaxKeptFrames);
        crashRecorder.CatchAborts();
    }
}

void RunRecorder::BeginFrame(const InputRecording::Frame& frame)
{
    crashRecorder.Begin(frame);
    if (!recordFile.empty())
    {
        recording.frames.push_back(frame);
    }
}

void RunRecorder::EndFrame(const InputRecording::Frame& frame)
{
    crashRecorder.End(frame);
    if (!recordFile.empty())
    {
        // Replaces the entry BeginFrame pushed; on an empty list back() is undefined.
        recording.frames.back() = frame;
    }
}

void RunRecorder::Finish()
{
    crashRecorder.StopCatchingAborts();
    if (!recordFile.empty())
    {
        std::string error;
        if (!recording.Save(recordFile, error))
        {
            std::fprintf(stderr, "lumora: cannot write the recording: %s\n", error.c_str());
        }
    }
}

} // namespace Lumora
