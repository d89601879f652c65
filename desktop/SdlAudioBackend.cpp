#include "desktop/SdlAudioBackend.h"

#include "engine/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace Lumora
{

namespace
{

// About 23 ms at 44.1 kHz: a landing is heard with its frame, yet the mixer is not starved.
constexpr int MixerBufferFrames = 1024;

} // namespace

SdlAudioBackend::SdlAudioBackend(std::ostream& logStream) : log(logStream), channels(ChannelCount)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        log << "Lumora: no audio device (" << SDL_GetError() << "); the game runs silent.\n";
        return;
    }
    audioSubsystem = true;
    if (Mix_OpenAudio(SoundSynth::SampleRate, MIX_DEFAULT_FORMAT, SoundSynth::Channels, MixerBufferFrames) != 0)
    {
        log << "Lumora: no audio device (" << Mix_GetError() << "); the game runs silent.\n";
        return;
    }
    open = true;
    Mix_AllocateChannels(ChannelCount);
    Mix_ReserveChannels(LoopChannels);
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0))
    {
        log << "Lumora: the audio driver \"" << driver << "\" plays to no speaker; the game is silent.\n";
    }
}

SdlAudioBackend::~SdlAudioBackend()
{
    JoinWorker();
    if (open)
    {
        Mix_HaltChannel(-1);
        for (auto& entry : chunks)
        {
            if (entry.second != nullptr)
            {
                Mix_FreeChunk(entry.second);
            }
        }
        Mix_CloseAudio();
    }
    if (audioSubsystem)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioBackend::JoinWorker()
{
    if (worker.joinable())
    {
        worker.join();
    }
}

void SdlAudioBackend::Prepare(const std::vector<std::string>& clipNames)
{
    if (!open)
    {
        return;
    }
    // One worker at a time keeps the bookkeeping simple; Prepare is meant for start-up.
    JoinWorker();
    std::vector<std::string> names;
    std::vector<std::promise<SynthSound>> promises;
    for (const std::string& name : clipNames)
    {
        if (chunks.count(name) != 0 || prepared.count(name) != 0)
        {
            continue;
        }
        names.push_back(name);
        promises.emplace_back();
        prepared[name] = promises.back().get_future().share();
    }
    if (names.empty())
    {
        return;
    }
    worker = std::thread(
        [names = std::move(names), promises = std::move(promises)]() mutable
        {
            for (std::size_t i = 0; i < names.size(); ++i)
            {
                try
                {
                    promises[i].set_value(SoundSynth::Synthesize(names[i]));
                }
                catch (...)
                {
                    promises[i].set_exception(std::current_exception());
                }
            }
        });
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::string& name)
{
    const auto cached = chunks.find(name);
    if (cached != chunks.end())
    {
        return cached->second;
    }

    SynthSound sound;
    const auto pending = prepared.find(name);
    if (pending != prepared.end())
    {
        try
        {
            sound = pending->second.get();
        }
        catch (const std::exception& error)
        {
            log << "Lumora: the sound \"" << name << "\" could not be made (" << error.what() << ").\n";
        }
        prepared.erase(pending);
    }
    else
    {
        sound = SoundSynth::Synthesize(name);
    }

    Mix_Chunk* chunk = nullptr;
    if (sound.Empty())
    {
        if (reportedMissing.insert(name).second)
        {
            log << "Lumora: there is no sound named \"" << name << "\"; it plays as silence.\n";
        }
    }
    else
    {
        // Through a WAVE image rather than raw samples: SDL_mixer then converts the clip to
        // whatever rate and layout the device actually opened with.
        const std::vector<std::uint8_t> wav = SoundSynth::EncodeWav(sound);
        SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        chunk = stream != nullptr ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (chunk == nullptr)
        {
            log << "Lumora: the sound \"" << name << "\" could not be loaded (" << Mix_GetError() << ").\n";
        }
    }
    chunks[name] = chunk;
    return chunk;
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const
{
    if (voice <= 0)
    {
        return -1;
    }
    for (int c = 0; c < ChannelCount; ++c)
    {
        // A paused channel still counts as playing for SDL_mixer, as a paused voice does here.
        if (channels[c].voice == voice && Mix_Playing(c) != 0)
        {
            return c;
        }
    }
    return -1;
}

int SdlAudioBackend::FreeChannel(bool loop) const
{
    if (loop)
    {
        for (int c = 0; c < LoopChannels; ++c)
        {
            if (Mix_Playing(c) == 0)
            {
                return c;
            }
        }
    }
    for (int c = LoopChannels; c < ChannelCount; ++c)
    {
        if (Mix_Playing(c) == 0)
        {
            return c;
        }
    }
    return -1;
}

void SdlAudioBackend::ApplyVolume(int channel)
{
    const float volume = masterMute ? 0.0f : channels[channel].volume;
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

Engine::AudioBackend::VoiceId SdlAudioBackend::Play(const Engine::AudioClip& clip, bool loop, float volume)
{
    if (!open)
    {
        return silent.Play(clip, loop, volume);
    }
    Mix_Chunk* chunk = ChunkFor(clip.Name());
    if (chunk == nullptr)
    {
        return 0;
    }
    const int channel = FreeChannel(loop);
    if (channel < 0)
    {
        return 0; // every channel is busy: this one-shot is dropped
    }
    lastVoice = lastVoice == INT_MAX ? 1 : lastVoice + 1;
    channels[channel].voice = lastVoice;
    channels[channel].volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // The volume is set before the first sample is mixed, so a quiet voice never starts loud.
    ApplyVolume(channel);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
    {
        channels[channel].voice = 0;
        return 0;
    }
    return lastVoice;
}

void SdlAudioBackend::Stop(VoiceId voice)
{
    if (!open)
    {
        silent.Stop(voice);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
    {
        Mix_HaltChannel(channel);
        channels[channel].voice = 0;
    }
}

void SdlAudioBackend::Pause(VoiceId voice)
{
    if (!open)
    {
        silent.Pause(voice);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
    {
        Mix_Pause(channel);
    }
}

void SdlAudioBackend::Resume(VoiceId voice)
{
    if (!open)
    {
        silent.Resume(voice);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
    {
        Mix_Resume(channel);
    }
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume)
{
    if (!open)
    {
        silent.SetVolume(voice, volume);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
    {
        channels[channel].volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        ApplyVolume(channel);
    }
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const
{
    if (!open)
    {
        return silent.IsPlaying(voice);
    }
    return ChannelOf(voice) >= 0;
}

void SdlAudioBackend::SetMasterMute(bool mute)
{
    masterMute = mute;
    if (!open)
    {
        return;
    }
    for (int c = 0; c < ChannelCount; ++c)
    {
        ApplyVolume(c);
    }
}

void SdlAudioBackend::SetSuspended(bool suspended)
{
    if (!open)
    {
        return;
    }
    for (int c = 0; c < ChannelCount; ++c)
    {
        Channel& channel = channels[static_cast<std::size_t>(c)];
        if (suspended && Mix_Playing(c) != 0 && Mix_Paused(c) == 0)
        {
            Mix_Pause(c);
            channel.suspended = true;
        }
        else if (!suspended && channel.suspended)
        {
            Mix_Resume(c);
            channel.suspended = false;
        }
    }
}

} // namespace Lumora
