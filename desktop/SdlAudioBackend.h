#pragma once

#include "desktop/SoundSynth.h"
#include "engine/AudioBackend.h"
#include "engine/SilentAudioBackend.h"

#include <future>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace Lumora
{

// The desktop's sound output, on SDL_mixer: 44.1 kHz stereo, a fixed set of mixer channels, one
// voice per channel. Clips are made by SoundSynth the first time their name is played (or
// ahead of time by Prepare) and kept. Looping voices (the music) get channels of their own that
// one-shots never take, so a burst of effects can not cut the music off.
//
// Without a usable audio device (none present, or SDL_AUDIODRIVER naming one that does not
// work) the game runs silent: voices behave as Engine::SilentAudioBackend's do, and `log` is
// told so once. SDL's "dummy" and "disk" drivers play in full but nobody hears them; that is
// said once too. Only one backend may be open at a time (the mixer is process-wide).
class SdlAudioBackend : public Engine::AudioBackend
{
  public:
    static constexpr int ChannelCount = 32;
    // Channels kept for looping voices.
    static constexpr int LoopChannels = 2;

    explicit SdlAudioBackend(std::ostream& log = std::cerr);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // False when the game runs silent for want of a device.
    bool HasDevice() const { return open; }

    // Makes the named clips on a worker thread, so the first Play of a music loop does not stall
    // a frame. Play waits for a clip still being made.
    void Prepare(const std::vector<std::string>& clipNames);

    // Silences every voice without stopping it (the window is minimised); each voice keeps its
    // own volume for when the mute is lifted.
    void SetMasterMute(bool mute);
    bool MasterMute() const { return masterMute; }

    VoiceId Play(const Engine::AudioClip& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetSuspended(bool suspended) override;

  private:
    struct Channel
    {
        VoiceId voice = 0;
        float volume = 1.0f;
        // Held by SetSuspended, so letting go resumes it (and only it).
        bool suspended = false;
    };

    Mix_Chunk* ChunkFor(const std::string& name);
    // The channel a voice plays on, or -1 once it has ended or its channel went to another.
    int ChannelOf(VoiceId voice) const;
    int FreeChannel(bool loop) const;
    void ApplyVolume(int channel);
    void JoinWorker();

    std::ostream& log;
    bool audioSubsystem = false;
    bool open = false;
    bool masterMute = false;
    Engine::SilentAudioBackend silent;
    std::vector<Channel> channels;
    VoiceId lastVoice = 0;
    std::map<std::string, Mix_Chunk*> chunks;
    std::map<std::string, std::shared_future<SynthSound>> prepared;
    std::thread worker;
    std::set<std::string> reportedMissing;
};

} // namespace Lumora
