/*
 * Turns voice requests into playback on the mixer's channels and keeps alive the samples and feeds
 * they play from. An effect goes from ClipFor straight onto a channel inside Play, while a music
 * voice goes into the waiting list and gets its channel in a later Poll. The calls on a voice
 * therefore look in the waiting list and for the channel that carries its id. The mixer reads
 * straight from the clips and rings held here, so a channel must be halted or the device closed
 * before what it plays is freed.
 */
#include "desktop/SdlAudioBackend.h"

#include "engine/AudioClip.h"

#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

namespace Lumora
{

namespace
{

// About 23 ms at 44.1 kHz: a landing is heard with its frame, yet the mixer is not starved.
constexpr int MixerBufferFrames = 1024;
// A music loop that starts late (its clip was still being made) comes in over this long, not
// with a jolt.
constexpr int LateMusicFadeMilliseconds = 400;

bool IsMusic(const std::string& name)
{
    int number = 0;
    return SoundSynth::ParseMusicName(name, number);
}

} // namespace

// Each early return leaves open false, and audioSubsystem records whether SDL's audio has to be
// shut down later, even when the mixer could not open.
SdlAudioBackend::SdlAudioBackend(std::ostream& logStream) : log(logStream), channels(ChannelCount)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        log << "Lumora: no audio device (" << SDL_GetError() << "); the game runs silent.\n";
        return;
    }
    audioSubsystem = true;
    std::string error;
    if (!mixer.Open(SoundSynth::SampleRate, ChannelCount, MixerBufferFrames, error))
    {
        log << "Lumora: no audio device (" << error << "); the game runs silent.\n";
        return;
    }
    open = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0))
    {
        log << "Lumora: the audio driver \"" << driver << "\" plays to no speaker; the game is silent.\n";
    }
}

// Waits for all workers first, since destroying a std::thread that is still joinable ends the
// program. The clips too may go only after the mixer is closed, as its channels play from them by
// pointer.
SdlAudioBackend::~SdlAudioBackend()
{
    JoinWorkers(false);
    prepared.clear();
    if (open)
    {
        // No channel plays a ring once the device is closed; then the feeds can go.
        mixer.Close();
        clips.clear();
    }
    waiting.clear();
    feeds.clear();
    if (audioSubsystem)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// With finishedOnly it joins just the workers whose done flag is set, which is the last thing
// their thread does, so the caller hardly waits; otherwise it waits for all of them.
void SdlAudioBackend::JoinWorkers(bool finishedOnly)
{
    for (auto it = workers.begin(); it != workers.end();)
    {
        if (!finishedOnly || it->done->load())
        {
            it->thread.join();
            it = workers.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void SdlAudioBackend::Prepare(const std::vector<std::string>& clipNames)
{
    if (!open)
    {
        return;
    }
    JoinWorkers(true);
    std::vector<std::string> names;
    std::vector<std::promise<PackedClip>> promises;
    for (const std::string& name : clipNames)
    {
        // A name listed twice is caught here too, since its first mention has already put a future
        // into prepared.
        if (clips.count(name) != 0 || prepared.count(name) != 0 || IsMusic(name))
        {
            continue;
        }
        names.push_back(name);
        promises.emplace_back();
        prepared[name] = promises.back().get_future();
    }
    if (names.empty())
    {
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread(
        [names = std::move(names), promises = std::move(promises), done]() mutable
        {
            for (std::size_t i = 0; i < names.size(); ++i)
            {
                try
                {
                    const SynthSound sound = SoundSynth::Synthesize(names[i]);
                    promises[i].set_value(PackedClip(sound.samples.data(), static_cast<std::size_t>(sound.Frames())));
                }
                catch (...)
                {
                    // An exception leaving the thread would end the program; kept in the promise,
                    // it is thrown again by get() in ClipFor.
                    promises[i].set_exception(std::current_exception());
                }
            }
            done->store(true);
        });
    workers.push_back(Worker{std::move(thread), std::move(done)});
}

// Looks among the clips held, then among those being prepared, and makes the sound on the calling
// thread only when neither has it. An empty entry in clips means the name was tried and gave no
// sound, so it is not made again.
const PackedClip* SdlAudioBackend::ClipFor(const std::string& name)
{
    const auto cached = clips.find(name);
    if (cached != clips.end())
    {
        return cached->second.Empty() ? nullptr : &cached->second;
    }

    PackedClip clip;
    const auto pending = prepared.find(name);
    if (pending != prepared.end())
    {
        try
        {
            // Blocks until the worker has finished this name, and a worker takes its names in
            // order, so the third of a list waits for the first two as well. If get() throws, clip
            // stays empty and the name is kept as silent.
            clip = pending->second.get();
        }
        catch (const std::exception& error)
        {
            log << "Lumora: the sound \"" << name << "\" could not be made (" << error.what() << ").\n";
        }
        prepared.erase(pending);
    }
    else
    {
        const SynthSound sound = SoundSynth::Synthesize(name);
        clip = PackedClip(sound.samples.data(), static_cast<std::size_t>(sound.Frames()));
    }
    return KeepClip(name, std::move(clip));
}

const PackedClip* SdlAudioBackend::KeepClip(const std::string& name, PackedClip clip)
{
    // The entry is made before the check so that a silent name is remembered too. A std::map never
    // moves its entries, so the pointer given to the mixer stays good while other clips are added.
    PackedClip& kept = clips[name];
    if (clip.Empty())
    {
        ReportMissing(name);
        return nullptr;
    }
    kept = std::move(clip);
    return &kept;
}

void SdlAudioBackend::ReportMissing(const std::string& name)
{
    if (reportedMissing.insert(name).second)
    {
        log << "Lumora: there is no sound named \"" << name << "\"; it plays as silence.\n";
    }
}

// A channel's feed pointer outlives the end of its playback, so it counts only while the mixer
// says the channel is playing.
bool SdlAudioBackend::FeedInUse(const MusicFeed* feed) const
{
    if (std::any_of(waiting.begin(), waiting.end(), [&](const WaitingVoice& v) { return v.feed == feed; }))
    {
        return true;
    }
    for (int c = 0; c < ChannelCount; ++c)
    {
        if (StateOf(c).feed == feed && mixer.Playing(c))
        {
            return true;
        }
    }
    return false;
}

// Hands out a feed that no voice uses, since two voices reading one ring would each take frames
// from the other. The pointer stays good as feeds grows, because the vector holds unique_ptrs.
MusicFeed* SdlAudioBackend::FeedFor(const std::string& name, bool& fresh)
{
    for (const std::unique_ptr<MusicFeed>& feed : feeds)
    {
        if (feed->Name() == name && !feed->Stopping() && !feed->Ended() && !FeedInUse(feed.get()))
        {
            // One still making its loop ready takes a while yet: its voice fades in as a new one's.
            fresh = !feed->LoopReady();
            feed->Restart();
            return feed.get();
        }
    }
    fresh = true;
    try
    {
        feeds.push_back(std::make_unique<MusicFeed>(name));
    }
    catch (const std::system_error& error)
    {
        // No thread to make it on: the game goes on without this music.
        log << "Lumora: the music \"" << name << "\" cannot be played (" << error.what() << ").\n";
        return nullptr;
    }
    return feeds.back().get();
}

void SdlAudioBackend::ReleaseUnusedMusic(const std::string& keep)
{
    for (const std::unique_ptr<MusicFeed>& feed : feeds)
    {
        if (feed->Name() != keep && !FeedInUse(feed.get()))
        {
            feed->Stop();
        }
    }
    DropEndedFeeds();
}

void SdlAudioBackend::DropEndedFeeds()
{
    // A feed whose worker has ended is let go at once (its thread is joined in no time); one still
    // ending waits for a later frame, so the game never waits for it.
    feeds.erase(std::remove_if(feeds.begin(), feeds.end(),
                               [&](const std::unique_ptr<MusicFeed>& feed)
                               { return feed->Ended() && !FeedInUse(feed.get()); }),
                feeds.end());
}

int SdlAudioBackend::MusicFeedsHeld() const
{
    return static_cast<int>(std::count_if(feeds.begin(), feeds.end(),
                                          [](const std::unique_ptr<MusicFeed>& feed)
                                          { return !feed->Stopping() && !feed->Ended(); }));
}

std::vector<SdlAudioBackend::WaitingVoice>::iterator SdlAudioBackend::WaitingOf(VoiceId voice)
{
    return std::find_if(waiting.begin(), waiting.end(), [voice](const WaitingVoice& v) { return v.voice == voice; });
}

// Ids run from 1 to INT_MAX and then start at 1 again; 0 is kept for no voice, which Play returns
// when nothing starts.
Engine::AudioBackend::VoiceId SdlAudioBackend::NextVoice()
{
    lastVoice = lastVoice == INT_MAX ? 1 : lastVoice + 1;
    return lastVoice;
}

void SdlAudioBackend::Poll()
{
    if (!open)
    {
        return;
    }
    JoinWorkers(true);
    for (int c = 0; c < LoopChannels; ++c)
    {
        if (StateOf(c).fadingIn)
        {
            ApplyVolume(c);
        }
    }
    for (std::size_t i = 0; i < waiting.size();)
    {
        // A copy, because the erase below removes the entry. After it, i stays put: the next voice
        // has moved into its place.
        const WaitingVoice voice = waiting[i];
        if (!voice.feed->Ready() && !voice.feed->Failed())
        {
            ++i;
            continue;
        }
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        if (voice.feed->Failed())
        {
            ReportMissing(voice.feed->Name());
            continue;
        }
        const int channel = FreeChannel(true);
        if (channel < 0)
        {
            voice.feed->Stop();
            continue;
        }
        StartOnChannel(channel, voice.voice, voice.volume, voice.feed);
        if (voice.late)
        {
            StateOf(channel).fadingIn = true;
            StateOf(channel).fadeStart = std::chrono::steady_clock::now();
        }
        // Set before PlayRing, so a late voice begins at or near silence rather than at full
        // volume.
        ApplyVolume(channel);
        mixer.PlayRing(channel, &voice.feed->Ring());
        if (voice.paused || voice.suspended)
        {
            mixer.Pause(channel);
            // Marked only when the game itself has not paused the voice; otherwise
            // SetSuspended(false) would resume a voice meant to stay paused.
            StateOf(channel).suspended = voice.suspended && !voice.paused;
        }
    }
    DropEndedFeeds();
}

void SdlAudioBackend::StartOnChannel(int channel, VoiceId voice, float volume, MusicFeed* feed)
{
    Channel& state = StateOf(channel);
    state.voice = voice;
    state.volume = volume;
    state.suspended = false;
    state.fadingIn = false;
    state.feed = feed;
}

// A channel keeps the id of a voice that has ended, so the id must match and the mixer must still
// be playing it. Zero is turned away because unused channels carry it.
int SdlAudioBackend::ChannelOf(VoiceId voice) const
{
    if (voice <= 0)
    {
        return -1;
    }
    for (int c = 0; c < ChannelCount; ++c)
    {
        // A paused channel still counts as playing, as a paused voice does here.
        if (StateOf(c).voice == voice && mixer.Playing(c))
        {
            return c;
        }
    }
    return -1;
}

// One-shots look only at channels 2 to 31, so at most 30 sound at once; a loop tries 0 and 1 first
// and then the rest.
int SdlAudioBackend::FreeChannel(bool loop) const
{
    if (loop)
    {
        for (int c = 0; c < LoopChannels; ++c)
        {
            if (!mixer.Playing(c))
            {
                return c;
            }
        }
    }
    for (int c = LoopChannels; c < ChannelCount; ++c)
    {
        if (!mixer.Playing(c))
        {
            return c;
        }
    }
    return -1;
}

// Works out the level from the voice's own volume, which the mute and the fade leave untouched. A
// volume of 0.5, 100 ms into the 400 ms fade, gives 0.5 * 0.25 = 0.125 of MaxVolume. The fade
// moves on only when this is called, and its clock runs on while muted.
void SdlAudioBackend::ApplyVolume(int channel)
{
    Channel& state = StateOf(channel);
    float volume = masterMute ? 0.0f : state.volume;
    if (state.fadingIn)
    {
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - state.fadeStart).count();
        state.fadingIn = elapsed < LateMusicFadeMilliseconds;
        volume *= static_cast<float>(std::min(1.0, elapsed / LateMusicFadeMilliseconds));
    }
    mixer.SetVolume(channel, static_cast<int>(std::lround(volume * VoiceMixer::MaxVolume)));
}

Engine::AudioBackend::VoiceId SdlAudioBackend::Play(const Engine::AudioClip& clip, bool loop, float volume)
{
    if (!open)
    {
        return silent.Play(clip, loop, volume);
    }
    Poll();
    const std::string& name = clip.Name();
    if (IsMusic(name))
    {
        // One music at a time is what the game plays: the others' feeds can go.
        ReleaseUnusedMusic(name);
        WaitingVoice voice;
        voice.feed = FeedFor(name, voice.late);
        if (voice.feed == nullptr)
        {
            return 0;
        }
        // The id is given out now although nothing sounds yet, so the game can already stop, pause
        // or change the voice while it waits.
        voice.voice = NextVoice();
        // NaN is caught first because clamp would let it through: every ordering comparison with
        // it is false.
        voice.volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        waiting.push_back(voice);
        return voice.voice;
    }
    const PackedClip* packed = ClipFor(name);
    if (packed == nullptr)
    {
        return 0;
    }
    const int channel = FreeChannel(loop);
    if (channel < 0)
    {
        return 0; // every channel is busy: this one-shot is dropped
    }
    StartOnChannel(channel, NextVoice(), std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f), nullptr);
    // The volume is set before the first sample is mixed, so a quiet voice never starts loud.
    ApplyVolume(channel);
    mixer.Play(channel, packed, loop);
    return lastVoice;
}

void SdlAudioBackend::Stop(VoiceId voice)
{
    if (!open)
    {
        silent.Stop(voice);
        return;
    }
    const auto late = WaitingOf(voice);
    if (late != waiting.end())
    {
        // Only the voice goes; its feed is kept, so FeedFor can restart it if the same music is
        // asked for again.
        waiting.erase(late);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
    {
        // Halted first: once the mixer lets go of the ring, its feed may fall asleep or end.
        mixer.Halt(channel);
        StateOf(channel).voice = 0;
        StateOf(channel).feed = nullptr;
    }
}

void SdlAudioBackend::Pause(VoiceId voice)
{
    if (!open)
    {
        silent.Pause(voice);
        return;
    }
    const auto late = WaitingOf(voice);
    if (late != waiting.end())
    {
        late->paused = true;
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
    {
        mixer.Pause(channel);
    }
}

void SdlAudioBackend::Resume(VoiceId voice)
{
    if (!open)
    {
        silent.Resume(voice);
        return;
    }
    const auto late = WaitingOf(voice);
    if (late != waiting.end())
    {
        late->paused = false;
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
    {
        mixer.Resume(channel);
    }
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume)
{
    if (!open)
    {
        silent.SetVolume(voice, volume);
        return;
    }
    const auto late = WaitingOf(voice);
    if (late != waiting.end())
    {
        late->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        return;
    }
    const int channel = ChannelOf(voice);
    if (channel >= 0)
    {
        StateOf(channel).volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        ApplyVolume(channel);
    }
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const
{
    if (!open)
    {
        return silent.IsPlaying(voice);
    }
    // A voice waiting for its clip is as good as playing: the game's source must not start it
    // again.
    return ChannelOf(voice) >= 0 ||
           std::any_of(waiting.begin(), waiting.end(), [voice](const WaitingVoice& v) { return v.voice == voice; });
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

// Marks the channels it pauses and later resumes only those, so a voice paused beforehand stays
// paused. A second call with true leaves the marked channels alone, as they are already paused.
// Waiting voices carry the flag until Poll starts them.
void SdlAudioBackend::SetSuspended(bool suspended)
{
    if (!open)
    {
        return;
    }
    for (WaitingVoice& voice : waiting)
    {
        voice.suspended = suspended;
    }
    for (int c = 0; c < ChannelCount; ++c)
    {
        Channel& channel = channels[static_cast<std::size_t>(c)];
        if (suspended && mixer.Playing(c) && !mixer.Paused(c))
        {
            mixer.Pause(c);
            channel.suspended = true;
        }
        else if (!suspended && channel.suspended)
        {
            mixer.Resume(c);
            channel.suspended = false;
        }
    }
}

} // namespace Lumora
