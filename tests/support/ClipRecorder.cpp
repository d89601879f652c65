/*
 * Logs the name of each started clip and gives voice ids to looping clips alone.
 */
#include "tests/support/ClipRecorder.h"

#include "engine/AudioClip.h"

#include <algorithm>

using Engine::AudioBackend;
using Engine::AudioClip;

AudioBackend::VoiceId ClipRecorder::Play(const AudioClip& clip, bool loop, float)
{
    played.push_back(clip.Name());
    // Incrementing first makes the first voice 1, because IsPlaying treats 0 as silent.
    return loop ? ++lastVoice : 0;
}

int ClipRecorder::Count(const std::string& clipName) const
{
    return static_cast<int>(std::count(played.begin(), played.end(), clipName));
}
