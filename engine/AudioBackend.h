#pragma once

#include <memory>
#include <string>

namespace Engine
{

class AudioClip;

// What an audio source asks of the sound output. A voice is one playing sound; the backend
// mixes any number of them. Every call is made on the main thread.
class AudioBackend
{
  public:
    using VoiceId = int;

    virtual ~AudioBackend() = default;

    // Starts a clip; returns 0 when it cannot be played.
    virtual VoiceId Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // False once a non-looping voice has played to its end.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Holds every voice where it is while the game is suspended (a full-screen ad over it, as
    // a phone suspends the app's sound), and lets each go on from there afterwards. A voice the
    // game paused itself stays paused.
    virtual void SetSuspended(bool /*suspended*/) {}
};

} // namespace Engine
