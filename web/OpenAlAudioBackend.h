#pragma once

#include "engine/AudioBackend.h"
#include "engine/SilentAudioBackend.h"
#include "synth/SoundSynth.h"

#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Lumora
{

// The browser's sound output, on Emscripten's OpenAL (Web Audio underneath). There is no thread
// to make clips on, so they are made on the main thread a slice at a time: Pump, called once a
// frame, gives the clips asked for by Prepare a few milliseconds each frame. Web Audio itself is
// started by the first Pump, after the first frame is drawn, as it takes a while to start. An
// effect asked for before it is made is made at once (the effects are queued first and are all
// made within the first second or so); a music loop asked for before it is made starts as soon
// as it is, so no frame waits for one. Each music loop is made when first played, and asking
// for one lets the others go (their buffers, and any still queued), so one or two loops are held,
// not the whole set.
//
// Browsers start Web Audio suspended until the player touches the page; Resume, called from the
// first tap, wakes it. Without OpenAL (no Web Audio) the game runs silent, as on the desktop.
class OpenAlAudioBackend : public Engine::AudioBackend
{
  public:
    // Voices at once; a one-shot beyond them is dropped.
    static constexpr int SourceCount = 24;

    explicit OpenAlAudioBackend(std::ostream& log = std::cerr);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    bool HasDevice() const { return device != nullptr; }
    // True once the sound was tried and could not start: voices behave as the silent backend's.
    bool Silent() const { return tried && device == nullptr; }

    // Queues the clips to be made by Pump, in order.
    void Prepare(const std::vector<std::string>& clipNames);
    // Makes queued clips for about `seconds`, and starts the music voices waiting for them.
    void Pump(double seconds);
    // True while some clip is still queued.
    bool Preparing() const { return !jobs.empty(); }

    // Silences every voice without stopping it (the page is hidden).
    void SetMasterMute(bool mute);
    // Wakes the browser's audio after the player's first touch.
    static void Resume();

    VoiceId Play(const Engine::AudioClip& clip, bool loop, float volume) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;

  private:
    struct Voice
    {
        // 0 while the voice waits for its clip (or for the sound to start).
        unsigned source = 0;
        float volume = 1.0f;
        // A music voice whose clip is still being made: it starts once it is.
        std::string waitingFor;
        bool loop = false;
        bool paused = false;
    };

    // Opens Web Audio; once only.
    void Open();
    // A source no voice plays on, or 0.
    unsigned FreeSource() const;
    // The buffer of a made clip, 0 for silence; makes an effect on the spot.
    unsigned BufferFor(const std::string& name, bool makeNow);
    bool Made(const std::string& name) const { return buffers.count(name) != 0; }
    void Store(const std::string& name, const SynthSound& sound);
    // Deletes the music loops that no voice plays or waits for, but `keep`, and drops the loops
    // still queued that nobody waits for.
    void ReleaseUnusedMusic(const std::string& keep);
    void Start(Voice& voice, unsigned buffer);
    void ApplyVolume(const Voice& voice);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    std::ostream& log;
    bool tried = false;
    void* device = nullptr;
    void* context = nullptr;
    bool masterMute = false;
    Engine::SilentAudioBackend silent;
    std::vector<unsigned> sources;
    std::map<VoiceId, Voice> voices;
    VoiceId lastVoice = 0;
    std::map<std::string, unsigned> buffers;
    // A clip to make; its job (and the sample buffer it fills) is made when its turn comes, so
    // queueing the game's clips costs nothing up front.
    struct Queued
    {
        std::string name;
        std::unique_ptr<SoundSynth::Job> job;
    };
    std::deque<Queued> jobs;
    std::set<std::string> reportedMissing;
};

} // namespace Lumora
