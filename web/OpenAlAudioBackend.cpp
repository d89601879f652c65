/*
 * Plays the game's synthesized clips through OpenAL, keeping made clips as buffers by name and
 * playing sounds as voices that borrow from a fixed pool of sources. Prepare queues names, Pump
 * turns them into buffers over several frames, and Play either starts a voice at once or leaves a
 * music voice waiting for a later Pump. The first Pump also opens the device, so until then calls
 * work on queued names and waiting voices alone. If opening fails, the per-voice calls go to the
 * silent backend instead. Source 0 means a voice has no source yet, and buffer 0 means a clip that
 * is made but silent.
 */
#include "web/OpenAlAudioBackend.h"

#include "engine/AudioClip.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <emscripten.h>

// In WebPage.js.
extern "C" void lumora_resume_audio();

namespace Lumora
{

namespace
{

// NaN needs its own test because std::clamp would hand it back unchanged. Otherwise 1.7 becomes 1
// and -0.2 becomes 0.
float Clamped(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

} // namespace

OpenAlAudioBackend::OpenAlAudioBackend(std::ostream& logStream) : log(logStream) {}

void OpenAlAudioBackend::Open()
{
    // Set before anything can fail, so a failed start is not tried again on each Pump and Silent()
    // turns true.
    tried = true;
    ALCdevice* opened = alcOpenDevice(nullptr);
    if (opened == nullptr)
    {
        log << "Lumora: this browser has no Web Audio; the game runs silent.\n";
        return;
    }
    ALCcontext* made = alcCreateContext(opened, nullptr);
    if (made == nullptr || alcMakeContextCurrent(made) == ALC_FALSE)
    {
        log << "Lumora: the browser's audio could not start; the game runs silent.\n";
        if (made != nullptr)
        {
            alcDestroyContext(made);
        }
        alcCloseDevice(opened);
        return;
    }
    // The members are set only once the context is current, so a non-null device means that OpenAL
    // calls can be made.
    device = opened;
    context = made;
    sources.resize(SourceCount);
    alGenSources(SourceCount, sources.data());
}

// Tears down in order of dependence: sources are stopped and detached, then deleted, then the
// buffers, and last the context and device. Nothing was generated if the device never opened.
OpenAlAudioBackend::~OpenAlAudioBackend()
{
    if (device == nullptr)
    {
        return;
    }
    for (unsigned source : sources)
    {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
    for (const auto& entry : buffers)
    {
        if (entry.second != 0)
        {
            alDeleteBuffers(1, &entry.second);
        }
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context));
    alcCloseDevice(static_cast<ALCdevice*>(device));
}

void OpenAlAudioBackend::Resume() { lumora_resume_audio(); }

void OpenAlAudioBackend::Prepare(const std::vector<std::string>& clipNames)
{
    if (Silent())
    {
        return;
    }
    for (const std::string& name : clipNames)
    {
        // A name already queued keeps its place and any progress its job has made; a second
        // request adds nothing.
        const bool queued =
            std::any_of(jobs.begin(), jobs.end(), [&name](const Queued& queued) { return queued.name == name; });
        if (!Made(name) && !queued)
        {
            jobs.push_back({name, nullptr});
        }
    }
}

void OpenAlAudioBackend::Pump(double seconds)
{
    if (!tried)
    {
        // Opened after the first frame is up: Web Audio takes a good tenth of a second to start.
        Open();
    }
    if (device == nullptr)
    {
        return;
    }
    // A job may finish before the time is up; the next one then gets what is left.
    const double start = emscripten_get_now();
    while (!jobs.empty())
    {
        // The clock counts milliseconds and the budget seconds. With 0.004 given and 1.5 ms spent,
        // 0.0025 is left for the next job.
        const double left = seconds - (emscripten_get_now() - start) / 1000.0;
        if (left <= 0.0)
        {
            break;
        }
        Queued& next = jobs.front();
        if (next.job == nullptr)
        {
            next.job = std::make_unique<SoundSynth::Job>(next.name);
        }
        // An unfinished job stays at the front of the queue with its progress, and the next Pump
        // carries on with it.
        if (!next.job->Advance(left))
        {
            break;
        }
        const std::string name = next.name;
        // Held in a local, as its loop flag is still read after pop_front has destroyed the queue
        // entry.
        const SynthSound made = next.job->Take();
        Store(name, made);
        jobs.pop_front();
        if (made.loops)
        {
            // Web Audio copies a music loop in one go (tens of milliseconds): that is this
            // frame's share.
            break;
        }
    }
    // Music voices whose clip is made start now.
    for (auto& entry : voices)
    {
        Voice& voice = entry.second;
        if (!voice.waitingFor.empty() && Made(voice.waitingFor))
        {
            voice.source = FreeSource();
            // With no free source the voice keeps its waitingFor name and is tried again on the
            // next Pump.
            if (voice.source != 0)
            {
                // The buffer is looked up before the name is cleared, since the name is the key.
                // Clearing it keeps later Pumps from starting the voice again.
                const unsigned buffer = buffers[voice.waitingFor];
                voice.waitingFor.clear();
                Start(voice, buffer);
            }
        }
    }
    // Voices that played to their end give their source back.
    for (auto it = voices.begin(); it != voices.end();)
    {
        // Starts as playing so that a voice without a source, still waiting for its clip, is not
        // erased. A paused source reports AL_PAUSED and is kept too.
        ALint state = AL_PLAYING;
        if (it->second.source != 0)
        {
            alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        }
        it = state == AL_STOPPED ? voices.erase(it) : std::next(it);
    }
}

unsigned OpenAlAudioBackend::FreeSource() const
{
    for (unsigned candidate : sources)
    {
        const bool taken = std::any_of(voices.begin(), voices.end(),
                                       [candidate](const auto& entry) { return entry.second.source == candidate; });
        ALint state = AL_STOPPED;
        alGetSourcei(candidate, AL_SOURCE_STATE, &state);
        // A source whose sound ended since the last Pump may still be listed under its old voice;
        // being stopped, it counts as free. A paused one does not.
        if (!taken || state == AL_STOPPED)
        {
            return candidate;
        }
    }
    return 0;
}

void OpenAlAudioBackend::Store(const std::string& name, const SynthSound& sound)
{
    // An empty sound is stored as buffer 0, so Made() is true for it and it is not synthesized
    // again. The set limits the log line to one per name.
    unsigned buffer = 0;
    if (sound.Empty())
    {
        if (reportedMissing.insert(name).second)
        {
            log << "Lumora: there is no sound named \"" << name << "\"; it plays as silence.\n";
        }
    }
    else
    {
        alGenBuffers(1, &buffer);
        // The size is in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes. OpenAL copies
        // the data, so the sound may be freed afterwards.
        alBufferData(buffer, AL_FORMAT_STEREO16, sound.samples.data(),
                     static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), SoundSynth::SampleRate);
    }
    buffers[name] = buffer;
}

// Play calls this before it looks up or queues the new loop, so `keep` survives whether it is
// already made, half made or not yet asked for.
void OpenAlAudioBackend::ReleaseUnusedMusic(const std::string& keep)
{
    auto isMusic = [](const std::string& name)
    {
        int number = 0;
        return SoundSynth::ParseMusicName(name, number);
    };
    auto awaited = [this](const std::string& name)
    {
        return std::any_of(voices.begin(), voices.end(),
                           [&](const auto& entry) { return entry.second.waitingFor == name; });
    };
    for (auto it = buffers.begin(); it != buffers.end();)
    {
        const std::string& name = it->first;
        const unsigned buffer = it->second;
        if (name == keep || !isMusic(name) || awaited(name))
        {
            ++it;
            continue;
        }
        bool playing = false;
        for (unsigned source : sources)
        {
            ALint attached = 0;
            ALint state = AL_STOPPED;
            alGetSourcei(source, AL_BUFFER, &attached);
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            // Anything but stopped counts as in use, so a paused loop keeps its buffer. Buffer 0
            // is left out because a source with nothing attached also reports 0.
            playing = playing || (buffer != 0 && static_cast<unsigned>(attached) == buffer && state != AL_STOPPED);
        }
        if (playing)
        {
            ++it;
            continue;
        }
        if (buffer != 0)
        {
            // A buffer still attached to a source (even a stopped one) cannot be deleted.
            for (unsigned source : sources)
            {
                ALint attached = 0;
                alGetSourcei(source, AL_BUFFER, &attached);
                if (static_cast<unsigned>(attached) == buffer)
                {
                    alSourcei(source, AL_BUFFER, 0);
                }
            }
            alDeleteBuffers(1, &buffer);
        }
        // `name` refers into this entry, so it must not be used after the erase.
        it = buffers.erase(it);
    }
    // The queue follows the same rule as the buffers: effects, `keep` and awaited loops stay.
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [&](const Queued& queued)
                              { return queued.name != keep && isMusic(queued.name) && !awaited(queued.name); }),
               jobs.end());
}

unsigned OpenAlAudioBackend::BufferFor(const std::string& name, bool makeNow)
{
    const auto made = buffers.find(name);
    if (made != buffers.end())
    {
        return made->second;
    }
    if (!makeNow)
    {
        return 0;
    }
    // Drops the queued job, even a partly done one, as the clip is now made whole here and Pump
    // would otherwise make it twice.
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [&name](const Queued& queued) { return queued.name == name; }),
               jobs.end());
    Store(name, SoundSynth::Synthesize(name));
    return buffers[name];
}

void OpenAlAudioBackend::Start(Voice& voice, unsigned buffer)
{
    // OpenAL refuses a new buffer on a playing or paused source, so it is stopped first. The gain
    // is set before playing so the sound does not begin at the source's previous level.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    ApplyVolume(voice);
    if (!voice.paused)
    {
        alSourcePlay(voice.source);
    }
}

void OpenAlAudioBackend::ApplyVolume(const Voice& voice)
{
    if (voice.source == 0)
    {
        return;
    }
    // Muting changes the gain alone: a voice at 0.7 goes to 0 and returns to 0.7 when unmuted,
    // because voice.volume is untouched.
    alSourcef(voice.source, AL_GAIN, masterMute ? 0.0f : voice.volume);
}

OpenAlAudioBackend::Voice* OpenAlAudioBackend::Find(VoiceId id)
{
    const auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
}

const OpenAlAudioBackend::Voice* OpenAlAudioBackend::Find(VoiceId id) const
{
    const auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
}

// Returns 0 when nothing will sound, otherwise an id for the other calls. Music that is not made
// yet gets a voice without a source; effects and finished loops take a source and start here.
Engine::AudioBackend::VoiceId OpenAlAudioBackend::Play(const Engine::AudioClip& clip, bool loop, float volume)
{
    if (Silent())
    {
        return silent.Play(clip, loop, volume);
    }
    const std::string& name = clip.Name();
    int number = 0;
    // A music loop still being made, or asked for before the sound has started, starts later
    // rather than stall this frame.
    const bool music = SoundSynth::ParseMusicName(name, number);
    if (music)
    {
        ReleaseUnusedMusic(name);
    }
    const bool waits = music && (device == nullptr || !Made(name));
    if (waits)
    {
        Prepare({name});
    }
    else if (device == nullptr)
    {
        return 0; // an effect of the first frame: no one could hear it yet
    }
    const unsigned buffer = waits ? 0 : BufferFor(name, true);
    const unsigned source = waits ? 0 : FreeSource();
    if (!waits && (buffer == 0 || source == 0))
    {
        return 0; // silence, or every source is busy: this one-shot is dropped
    }
    // FreeSource may hand back a source that an ended voice still lists. That voice is erased, or
    // stopping its old id would cut off the new sound.
    if (source != 0)
    {
        for (auto it = voices.begin(); it != voices.end();)
        {
            it = it->second.source == source ? voices.erase(it) : std::next(it);
        }
    }
    // Ids start at 1 and go back to 1 after INT_MAX, so 0 stays free to mean that no voice was
    // started.
    lastVoice = lastVoice == INT_MAX ? 1 : lastVoice + 1;
    Voice& voice = voices[lastVoice];
    voice.source = source;
    voice.volume = Clamped(volume);
    voice.loop = loop;
    if (waits)
    {
        voice.waitingFor = name;
    }
    else
    {
        Start(voice, buffer);
    }
    return lastVoice;
}

// Stopping a waiting voice only forgets it: its clip may stay queued and still be made, but
// nothing starts when it is done.
void OpenAlAudioBackend::Stop(VoiceId id)
{
    if (Silent())
    {
        silent.Stop(id);
        return;
    }
    if (Voice* voice = Find(id))
    {
        if (voice->source != 0)
        {
            alSourceStop(voice->source);
        }
        voices.erase(id);
    }
}

void OpenAlAudioBackend::Pause(VoiceId id)
{
    if (Silent())
    {
        silent.Pause(id);
        return;
    }
    if (Voice* voice = Find(id))
    {
        // The flag matters for a voice still waiting for its clip: Start reads it and attaches the
        // buffer without playing, until Resume is called.
        voice->paused = true;
        if (voice->source != 0)
        {
            alSourcePause(voice->source);
        }
    }
}

void OpenAlAudioBackend::Resume(VoiceId id)
{
    if (Silent())
    {
        silent.Resume(id);
        return;
    }
    if (Voice* voice = Find(id))
    {
        voice->paused = false;
        if (voice->source != 0)
        {
            alSourcePlay(voice->source);
        }
    }
}

void OpenAlAudioBackend::SetVolume(VoiceId id, float volume)
{
    if (Silent())
    {
        silent.SetVolume(id, volume);
        return;
    }
    if (Voice* voice = Find(id))
    {
        // Kept in the voice even while it has no source or the sound is muted; Start or unmuting
        // applies it later.
        voice->volume = Clamped(volume);
        ApplyVolume(*voice);
    }
}

bool OpenAlAudioBackend::IsPlaying(VoiceId id) const
{
    if (Silent())
    {
        return silent.IsPlaying(id);
    }
    const Voice* voice = Find(id);
    if (voice == nullptr)
    {
        return false;
    }
    if (voice->source == 0)
    {
        return true; // waiting for its clip
    }
    ALint state = AL_STOPPED;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
    // A paused voice still counts as playing; only one that has ended or been stopped does not.
    return state != AL_STOPPED;
}

void OpenAlAudioBackend::SetMasterMute(bool mute)
{
    // Voices started while muted are silent as well, since Start sets their gain through
    // ApplyVolume.
    masterMute = mute;
    for (const auto& entry : voices)
    {
        ApplyVolume(entry.second);
    }
}

} // namespace Lumora
