#pragma once

#include "desktop/PackedClip.h"

#include <SDL.h>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Lumora
{

// The desktop's mixer: one SDL audio device fed from a fixed set of channels, each playing one
// clip of 16-bit stereo samples once or looping, at its own volume. The game makes every sound
// itself, so a mixer that reads nothing but its own samples is all it needs; SDL converts the
// result to whatever rate and layout the device opened with.
//
// Channels are mixed in order, each added to the buffer with SDL's own clamped mix at its volume,
// so many loud voices clip rather than wrap round. A clip is played from the caller's packed
// samples, unpacked a buffer at a time, never copied whole: it must stay put until the channel
// has been halted or has ended. A channel may instead play from a ring that another thread keeps
// filling (a music loop made as it plays): it takes what the ring holds and plays silence for
// what it lacks, so a late maker is a gap in the music, never a wait.
class SampleRing;

class VoiceMixer
{
  public:
    static constexpr int MaxVolume = SDL_MIX_MAXVOLUME;
    // Called from the audio thread with each finished buffer (the tests listen there).
    using Tap = void (*)(void* user, std::uint8_t* stream, int bytes);

    VoiceMixer() = default;
    ~VoiceMixer();
    VoiceMixer(const VoiceMixer&) = delete;
    VoiceMixer& operator=(const VoiceMixer&) = delete;

    // Opens the default device for `channels` voices of stereo at `rate`; false with `error` set
    // when there is none. The audio subsystem must be initialised.
    bool Open(int rate, int channels, int bufferFrames, std::string& error);
    void Close();

    // Starts the clip on the channel, cutting off whatever it played.
    void Play(int channel, const PackedClip* clip, bool loop);
    // Starts the channel on the ring's frames, for as long as it is not halted. The ring must
    // outlive that.
    void PlayRing(int channel, SampleRing* ring);
    // Halts the channel (every channel for -1).
    void Halt(int channel);
    void Pause(int channel);
    void Resume(int channel);
    // 0 (silent) to MaxVolume.
    void SetVolume(int channel, int volume);

    // True while the channel has a clip to play, also when it is paused.
    bool Playing(int channel) const;
    bool Paused(int channel) const;
    // Frames a ring channel has played as silence since the mixer opened, for want of samples.
    std::size_t UnderrunFrames() const { return underrunFrames.load(std::memory_order_relaxed); }

    void SetTap(Tap tap, void* user);

  private:
    struct Channel
    {
        const PackedClip* clip = nullptr;
        PackedClip::Cursor cursor;
        SampleRing* ring = nullptr;
        bool loop = false;
        bool paused = false;
        int volume = MaxVolume;
    };

    static void Fill(void* self, Uint8* stream, int bytes);
    void Mix(Uint8* stream, int bytes);
    void MixClip(Channel& voice, Uint8* stream, std::size_t wanted);
    void MixRing(Channel& voice, Uint8* stream, std::size_t wanted);
    bool Valid(int channel) const { return channel >= 0 && channel < static_cast<int>(voices.size()); }

    SDL_AudioDeviceID device = 0;
    std::vector<Channel> voices;
    // A clip's frames as they are unpacked, on the audio thread.
    std::vector<std::int16_t> unpacked;
    Tap tap = nullptr;
    void* tapUser = nullptr;
    std::atomic<std::size_t> underrunFrames{0};
};

} // namespace Lumora
