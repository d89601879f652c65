/*
 * Mixes a fixed set of channels into the one buffer SDL asks for. The caller's threads only change
 * channel state, under the device lock; the audio thread enters through Fill, and Mix sends each
 * unpaused channel to MixRing or MixClip, then hands the finished buffer to the tap. SDL holds the
 * same lock around the callback, so a change falls between two buffers, not inside one. Open must
 * succeed before channels can be used, because until then there are none and channel calls do
 * nothing.
 */
#include "desktop/VoiceMixer.h"

#include "desktop/SampleRing.h"

#include <algorithm>
#include <cstring>

namespace Lumora
{

namespace
{

// One stereo frame is two 16-bit samples, 4 bytes, so a 4096-byte buffer holds 1024 frames.
constexpr std::size_t FrameBytes = 2 * sizeof(std::int16_t);

// Holds the audio thread off a device's channels for as long as it lives.
class DeviceLock
{
  public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device(device)
    {
        if (device != 0)
        {
            SDL_LockAudioDevice(device);
        }
    }
    ~DeviceLock()
    {
        if (device != 0)
        {
            SDL_UnlockAudioDevice(device);
        }
    }
    // A copy would unlock the device a second time.
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

  private:
    SDL_AudioDeviceID device;
};

} // namespace

// The callback works through a pointer to this object, so the device has to be closed before the
// members go.
VoiceMixer::~VoiceMixer() { Close(); }

bool VoiceMixer::Open(int rate, int channels, int bufferFrames, std::string& error)
{
    // With the old device closed no callback runs, so the vectors below can be replaced without a
    // lock.
    Close();
    voices.assign(static_cast<std::size_t>(std::max(channels, 0)), Channel());
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &VoiceMixer::Fill;
    // Two samples a frame, and room for at least one frame: with none, MixClip could not advance.
    unpacked.assign(2 * static_cast<std::size_t>(std::max(bufferFrames, 1)), 0);
    want.userdata = this;
    // No changes allowed: SDL converts the mix to what the device really takes, so every clip is
    // played from the synthesiser's own samples.
    SDL_AudioSpec have;
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0)
    {
        error = SDL_GetError();
        // With no channels left, Valid refuses every number.
        voices.clear();
        return false;
    }
    // SDL opens a device paused; the callbacks start here.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void VoiceMixer::Close()
{
    if (device != 0)
    {
        // Closing comes before the channels are cleared, since the audio thread may be walking
        // them until then.
        SDL_CloseAudioDevice(device);
        device = 0;
    }
    voices.clear();
}

void VoiceMixer::Play(int channel, const PackedClip* clip, bool loop)
{
    if (!Valid(channel))
    {
        return;
    }
    // Once this lock is released the audio thread no longer uses the channel's previous clip or
    // ring.
    const DeviceLock lock(device);
    Channel& voice = voices[static_cast<std::size_t>(channel)];
    voice.ring = nullptr;
    // An empty clip counts as none: looped, it would keep MixClip turning without filling
    // anything. The channel's volume is left as it was.
    voice.clip = clip != nullptr && !clip->Empty() ? clip : nullptr;
    voice.cursor = PackedClip::Cursor();
    voice.loop = loop;
    voice.paused = false;
}

void VoiceMixer::PlayRing(int channel, SampleRing* ring)
{
    if (!Valid(channel))
    {
        return;
    }
    const DeviceLock lock(device);
    Channel& voice = voices[static_cast<std::size_t>(channel)];
    voice.clip = nullptr;
    voice.ring = ring;
    voice.loop = true;
    voice.paused = false;
}

void VoiceMixer::Halt(int channel)
{
    const DeviceLock lock(device);
    for (std::size_t c = 0; c < voices.size(); ++c)
    {
        // Any negative number matches every channel; one past the end matches none.
        if (channel < 0 || static_cast<int>(c) == channel)
        {
            voices[c].clip = nullptr;
            voices[c].ring = nullptr;
            voices[c].paused = false;
        }
    }
}

void VoiceMixer::Pause(int channel)
{
    if (Valid(channel))
    {
        const DeviceLock lock(device);
        voices[static_cast<std::size_t>(channel)].paused = true;
    }
}

void VoiceMixer::Resume(int channel)
{
    if (Valid(channel))
    {
        const DeviceLock lock(device);
        voices[static_cast<std::size_t>(channel)].paused = false;
    }
}

void VoiceMixer::SetVolume(int channel, int volume)
{
    if (Valid(channel))
    {
        const DeviceLock lock(device);
        voices[static_cast<std::size_t>(channel)].volume = std::clamp(volume, 0, MaxVolume);
    }
}

bool VoiceMixer::Playing(int channel) const
{
    if (!Valid(channel))
    {
        return false;
    }
    const DeviceLock lock(device);
    const Channel& voice = voices[static_cast<std::size_t>(channel)];
    return voice.clip != nullptr || voice.ring != nullptr;
}

bool VoiceMixer::Paused(int channel) const
{
    if (!Valid(channel))
    {
        return false;
    }
    const DeviceLock lock(device);
    const Channel& voice = voices[static_cast<std::size_t>(channel)];
    return (voice.clip != nullptr || voice.ring != nullptr) && voice.paused;
}

void VoiceMixer::SetTap(Tap newTap, void* user)
{
    // Function and user pointer change together, so a callback cannot pair a new one with an old
    // one.
    const DeviceLock lock(device);
    tap = newTap;
    tapUser = user;
}

void VoiceMixer::Fill(void* self, Uint8* stream, int bytes) { static_cast<VoiceMixer*>(self)->Mix(stream, bytes); }

void VoiceMixer::Mix(Uint8* stream, int bytes)
{
    // SDL_MixAudioFormat adds to what the buffer holds, so it must start as silence.
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    const std::size_t wanted = static_cast<std::size_t>(bytes) / FrameBytes;
    for (Channel& voice : voices)
    {
        if (voice.paused)
        {
            continue;
        }
        if (voice.ring != nullptr)
        {
            MixRing(voice, stream, wanted);
        }
        else if (voice.clip != nullptr)
        {
            MixClip(voice, stream, wanted);
        }
    }
    if (tap != nullptr)
    {
        tap(tapUser, stream, bytes);
    }
}

void VoiceMixer::MixClip(Channel& voice, Uint8* stream, std::size_t wanted)
{
    const std::size_t room = unpacked.size() / 2;
    std::size_t done = 0;
    // A looping clip of 300 frames, unpacked in full runs, fills 1024 frames as 300, 300, 300 and
    // 124, and the cursor stays at 124 for the next buffer.
    while (voice.clip != nullptr && done < wanted)
    {
        const std::size_t run = voice.clip->Unpack(voice.cursor, unpacked.data(), std::min(wanted - done, room));
        SDL_MixAudioFormat(stream + done * FrameBytes, reinterpret_cast<const Uint8*>(unpacked.data()), AUDIO_S16SYS,
                           static_cast<Uint32>(run * FrameBytes), voice.volume);
        done += run;
        if (voice.cursor.frame == voice.clip->Frames())
        {
            voice.cursor = PackedClip::Cursor();
            if (!voice.loop)
            {
                // This ends the loop and makes Playing false; the rest of the buffer gets nothing
                // from this channel.
                voice.clip = nullptr;
            }
        }
    }
}

void VoiceMixer::MixRing(Channel& voice, Uint8* stream, std::size_t wanted)
{
    SampleRing& ring = *voice.ring;
    std::size_t done = 0;
    while (done < wanted)
    {
        // Goes in as the frames still wanted and comes back as the frames ready. With 1024 wanted
        // and 700 held, 700 are mixed and 324 counted as missing.
        std::size_t run = wanted - done;
        const std::int16_t* samples = ring.ReadRun(run);
        if (run == 0)
        {
            // The maker is behind: this channel is silent for the rest of the buffer and goes on
            // from the same frame next time.
            underrunFrames.fetch_add(wanted - done, std::memory_order_relaxed);
            break;
        }
        SDL_MixAudioFormat(stream + done * FrameBytes, reinterpret_cast<const Uint8*>(samples), AUDIO_S16SYS,
                           static_cast<Uint32>(run * FrameBytes), voice.volume);
        // Told to the ring only after mixing, so the samples are not given up while SDL still
        // reads them.
        ring.Consumed(run);
        done += run;
    }
}

} // namespace Lumora
