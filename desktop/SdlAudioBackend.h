#pragma once

#include "desktop/MusicFeed.h"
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
// played (or ahead of time by Prepare) and kept packed (PackedClip: a third of their size, the same samples). A music
// loop is never held: its voice plays from a MusicFeed, which makes the loop ready on a thread of its own when the
// music is first played and then makes it just ahead of playback. The voice starts, fading in, once the feed is ready
// (Poll, every frame): no frame waits for the few hundred milliseconds that takes. A feed whose voice stopped is kept
// asleep, so the same music played again starts at once; another music's feeds end as soon as a new one is asked for.
// Looping voices get channels of their own that one-shots never take, so a burst of effects can not cut the music off.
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

    // Makes the named effects on a worker thread, so their first Play does not stall a frame.
    // Play of an effect still being made waits for it. Music is made as it plays.
    void Prepare(const std::vector<std::string>& clipNames);
    // Starts the music voices whose feeds have become ready since, and lets go of the feeds
    // that have ended; called once a frame.
    void Poll();
    // How many music feeds are kept: playing, about to, or asleep for a replay. One let go is
    // no longer counted, though its worker may take a moment to end.
    int MusicFeedsHeld() const;
    // Frames the music has played as silence since the device opened, its feed being behind.
    std::size_t MusicUnderrunFrames() const { return mixer.UnderrunFrames(); }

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
        // The feed a music voice plays from.
        MusicFeed* feed = nullptr;
    };

    // A music voice whose feed is not ready yet: what it will start with.
    struct WaitingVoice
    {
        VoiceId voice = 0;
        MusicFeed* feed = nullptr;
        // Its music is being made ready, which takes long enough to start it with a fade.
        bool late = false;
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
    const PackedClip* ClipFor(const std::string& name);
    const PackedClip* KeepClip(const std::string& name, PackedClip clip);
    void ReportMissing(const std::string& name);
    // A feed for a new voice of the music: one asleep after its voice stopped, restarted, or a
    // new one; `fresh` says whether its music is still to be made ready.
    MusicFeed* FeedFor(const std::string& name, bool& fresh);
    bool FeedInUse(const MusicFeed* feed) const;
    // Ends the music feeds that nothing plays or waits for, but those of `keep`.
    void ReleaseUnusedMusic(const std::string& keep);
    // Lets go of the feeds whose workers have ended.
    void DropEndedFeeds();
    void StartOnChannel(int channel, VoiceId voice, float volume, MusicFeed* feed);
    std::vector<WaitingVoice>::iterator WaitingOf(VoiceId voice);
    VoiceId NextVoice();
    // The channel a voice plays on, or -1 once it has ended or its channel went to another.
    int ChannelOf(VoiceId voice) const;
    int FreeChannel(bool loop) const;
    void ApplyVolume(int channel);
    // The state kept for a mixer channel; the mixer numbers them from 0 as ints.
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
    // Every effect made so far, packed, played straight from there; empty for a name with no sound.
    std::map<std::string, PackedClip> clips;
    // Taken by the first Play, so the worker's clip is moved into `clips`, never copied.
    std::map<std::string, std::future<PackedClip>> prepared;
    std::vector<std::unique_ptr<MusicFeed>> feeds;
    std::vector<WaitingVoice> waiting;
    std::vector<Worker> workers;
    std::set<std::string> reportedMissing;
};

} // namespace Lumora
