#pragma once

#include "engine/AudioBackend.h"

namespace Engine
{

// Plays nothing: headless runs and machines without an audio device. Voices report playing
// until stopped, as a looping source would, and one-shots end at once.
class SilentAudioBackend : public AudioBackend
{
  public:
    VoiceId Play(const AudioClip&, bool loop, float) override { return loop ? ++lastVoice : 0; }
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    bool IsPlaying(VoiceId voice) const override { return voice != 0; }

  private:
    VoiceId lastVoice = 0;
};

} // namespace Engine
