#pragma once

#include "desktop/VoiceMixer.h"
#include "engine/AudioBackend.h"
#include "engine/SilentAudioBackend.h"
#include "synth/SoundSynth.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Lumora
{

// The desktop's sound output, on the game's own mixer over one SDL audio device: 44.1 kHz stereo,
// a fixed set of mixer channels, one voice per channel. Effects are made by SoundSynth the first time their name is
// played (or ahead of time by Prepare) and kept. A music loop is made on a worker thread when it is first played, and
// its voice starts, fading in, once the clip is ready (Poll, every frame): no frame waits for the few hundred
// milliseconds a loop takes to make. Only the music playing or about to play is kept; another one's samples go as soon
// as a new one is asked for. Looping voices get channels of their own that one-shots never take, so a burst of effects
// can not cut the music off.
//
// Without a usable audio device (none present, or SDL_AUDIODRIVER naming one that does not
// work) the game runs silent: voices behave as Engine::SilentAudioBackend's do, and `log` is
// told so once. SDL's "dummy" and "disk" drivers play in full but nobody hears them; that is
// said once too.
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

    // Makes the named clips on a worker thread, so their first Play does not stall a frame. Play
    // of an effect still being made waits for it; a music loop never waits.
    void Prepare(const std::vector<std::string>& clipNames);
    // Starts the music voices whose clips have been made since; called once a frame.
    void Poll();
    // How many music loops are held in memory (made, or being made).
    int MusicClipsHeld() const;
    // The samples the mixer plays for a clip that is held (a copy); false when it is not held.
    bool HeldSamples(const std::string& clipName, std::vector<std::int16_t>& samples) const;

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

    // Hands every buffer the device is sent to `tap` on the audio thread (a meter); nullptr
    // stops it.
    void SetOutputTap(VoiceMixer::Tap tap, void* user) { mixer.SetTap(tap, user); }

  private:
    struct Channel
    {
        VoiceId voice = 0;
        float volume = 1.0f;
        // Held by SetSuspended, so letting go resumes it (and only it).
        bool suspended = false;
        // A music voice that started late comes in from silence from this moment.
        bool fadingIn = false;
        std::chrono::steady_clock::time_point fadeStart;
    };

    // A music voice whose clip is still being made: what it will start with.
    struct WaitingVoice
    {
        VoiceId voice = 0;
        std::string name;
        float volume = 1.0f;
        bool paused = false;
        bool suspended = false;
    };
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    // The samples of a clip, made now if they are not held yet; nullptr for a clip with no sound.
    const std::vector<std::int16_t>* ClipFor(const std::string& name);
    const std::vector<std::int16_t>* KeepClip(const std::string& name, SynthSound sound);
    bool ClipReady(const std::string& name) const;
    // Frees the music loops that nothing plays or waits for, but `keep`.
    void ReleaseUnusedMusic(const std::string& keep);
    void FreeClip(const std::string& name);
    std::vector<WaitingVoice>::iterator WaitingOf(VoiceId voice);
    VoiceId NextVoice();
    // The channel a voice plays on, or -1 once it has ended or its channel went to another.
    int ChannelOf(VoiceId voice) const;
    int FreeChannel(bool loop) const;
    void ApplyVolume(int channel);
    // The state kept for a mixer channel; SDL_mixer numbers them from 0 as ints.
    Channel& StateOf(int channel) { return channels[static_cast<std::size_t>(channel)]; }
    const Channel& StateOf(int channel) const { return channels[static_cast<std::size_t>(channel)]; }
    void JoinWorkers(bool finishedOnly);

    std::ostream& log;
    bool audioSubsystem = false;
    bool open = false;
    bool masterMute = false;
    Engine::SilentAudioBackend silent;
    std::vector<Channel> channels;
    VoiceId lastVoice = 0;
    VoiceMixer mixer;
    // Every clip made so far, played straight from these samples; empty for a name with no sound.
    std::map<std::string, std::vector<std::int16_t>> clips;
    std::map<std::string, std::shared_future<SynthSound>> prepared;
    std::vector<WaitingVoice> waiting;
    std::vector<Worker> workers;
    std::set<std::string> reportedMissing;
};

} // namespace Lumora
