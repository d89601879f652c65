#pragma once

#include "engine/AudioBackend.h"

#include <string>
#include <vector>

// Remembers the name of every clip an audio source started, in order, so a test can tell which
// sounds the game played. Looping voices (music) report playing until stopped; one-shots end
// at once.
class ClipRecorder : public Engine::AudioBackend
{
  public:
    VoiceId Play(const Engine::AudioClip& clip, bool loop, float volume) override;
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    void SetVolume(VoiceId, float) override {}
    bool IsPlaying(VoiceId voice) const override { return voice != 0; }

    int Count(const std::string& clipName) const;

    std::vector<std::string> played;

  private:
    VoiceId lastVoice = 0;
};
