/*
 * Turns a source's requests into backend voices: `voice` is the id of the clip's sound, 0 when
 * there is none, and `oneShots` keeps an id and a scale for each overlapping sound. Starting
 * either kind first asks CanPlay, while volume and mute changes reach running voices through
 * ApplyVolume. One `paused` flag covers the clip and the one-shots together, and Play, UnPause and
 * Stop clear it.
 */
#include "engine/AudioSource.h"

#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

// The world is kept from construction, so the destructor leaves the same list even if another
// world is current by then.
AudioSource::AudioSource() : world(&World::Current()) { world->AudioSources().Add(this); }

AudioSource::~AudioSource() { world->AudioSources().Remove(this); }

AudioBackend& AudioSource::Backend() const { return world->Audio(); }

bool AudioSource::CanPlay() const { return !GetGameObject().IsDestroyed() && GetGameObject().ActiveInHierarchy(); }

void AudioSource::SetVolume(float value)
{
    // NaN has no place in the range, so it becomes silence before the clamp.
    volume = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
    ApplyVolume();
}

void AudioSource::SetMute(bool value)
{
    mute = value;
    ApplyVolume();
}

void AudioSource::ApplyVolume()
{
    DropFinishedOneShots();
    AudioBackend& backend = Backend();
    if (voice != 0)
    {
        backend.SetVolume(voice, VoiceVolume(1.0f));
    }
    for (const OneShot& shot : oneShots)
    {
        // With volume 0.5, a one-shot of scale 0.8 plays at 0.4, and one of scale 3 is capped at
        // 1.
        backend.SetVolume(shot.voice, VoiceVolume(shot.volumeScale));
    }
}

void AudioSource::DropFinishedOneShots()
{
    const AudioBackend& backend = Backend();
    // A paused one-shot still counts: it plays on when the source is unpaused.
    oneShots.erase(std::remove_if(oneShots.begin(), oneShots.end(),
                                  [&](const OneShot& shot) { return !paused && !backend.IsPlaying(shot.voice); }),
                   oneShots.end());
}

void AudioSource::Play()
{
    AudioBackend& backend = Backend();
    if (voice != 0)
    {
        backend.Stop(voice);
        voice = 0;
    }
    if (paused)
    {
        // The one-shots held by the pause play on with the new clip.
        for (const OneShot& shot : oneShots)
        {
            backend.Resume(shot.voice);
        }
        paused = false;
    }
    // The old voice is already stopped and the pause lifted here, so Play without a clip or on an
    // inactive object still ends the previous clip.
    if (clip == nullptr || !CanPlay())
    {
        return;
    }
    voice = backend.Play(*clip, loop, VoiceVolume(1.0f));
}

void AudioSource::Pause()
{
    if (paused)
    {
        return;
    }
    // Must run before `paused` is set: while paused nothing is dropped, so finished one-shots
    // would stay in the list.
    DropFinishedOneShots();
    AudioBackend& backend = Backend();
    if (voice != 0)
    {
        backend.Pause(voice);
    }
    for (const OneShot& shot : oneShots)
    {
        backend.Pause(shot.voice);
    }
    paused = true;
}

void AudioSource::UnPause()
{
    if (!paused)
    {
        return;
    }
    paused = false;
    AudioBackend& backend = Backend();
    if (voice != 0)
    {
        backend.Resume(voice);
    }
    for (const OneShot& shot : oneShots)
    {
        backend.Resume(shot.voice);
    }
}

void AudioSource::Stop()
{
    AudioBackend& backend = Backend();
    if (voice != 0)
    {
        backend.Stop(voice);
        voice = 0;
    }
    for (const OneShot& shot : oneShots)
    {
        backend.Stop(shot.voice);
    }
    oneShots.clear();
    paused = false;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale)
{
    if (oneShot == nullptr || !CanPlay())
    {
        return;
    }
    DropFinishedOneShots();
    const float scale = std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale);
    const AudioBackend::VoiceId id = Backend().Play(*oneShot, false, VoiceVolume(scale));
    // An id of 0 means the backend could not play it, so there is nothing to track.
    if (id != 0)
    {
        oneShots.push_back({id, scale});
    }
}

// `voice` keeps its id after a clip runs out, so the backend has to be asked too.
bool AudioSource::IsPlaying() const { return voice != 0 && !paused && Backend().IsPlaying(voice); }

} // namespace Engine
