/*
 * Drives the two audio sources from two stored switches, where 0 means off and other numbers mean
 * on. Start fills in missing switches and mutes the sources to match, and the toggles change the
 * stored value and the mute together so the two stay in step. Music volume is moved by coroutines,
 * one step a frame. SetSources must have supplied both sources before Start or a playback call
 * runs, since they are used without a null check.
 */
#include "services/SoundManager.h"

#include "engine/AudioSource.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/StoredSettingsKey.h"

using namespace Engine;

namespace Lumora
{

bool SoundManager::IsSoundOff() const
{
    // A missing key falls back to 1, so sound counts as on even before Start has stored the
    // switch.
    return World::Current().Settings().GetInt(StoredSettingsKey::SOUND_PPK, 1) == 0;
}

bool SoundManager::IsMusicOff() const
{
    return World::Current().Settings().GetInt(StoredSettingsKey::MUSIC_PPK, 1) == 0;
}

void SoundManager::Start()
{
    StoredSettings& settings = World::Current().Settings();
    // Written only when absent, so a choice saved in an earlier run survives.
    if (!settings.HasKey(StoredSettingsKey::SOUND_PPK))
    {
        settings.SetInt(StoredSettingsKey::SOUND_PPK, 1);
    }
    if (!settings.HasKey(StoredSettingsKey::MUSIC_PPK))
    {
        settings.SetInt(StoredSettingsKey::MUSIC_PPK, 1);
    }
    soundSource->SetMute(IsSoundOff());
    musicSource->SetMute(IsMusicOff());
}

void SoundManager::PlayOneSound(const SoundClip& clip)
{
    // A slot without a clip is skipped silently, so callers need not check.
    if (clip.AudioClip())
    {
        soundSource->PlayOneShot(clip.AudioClip(), 1.0f);
    }
}

void SoundManager::PlayMusic(const SoundClip& clip, float volumeUpTime)
{
    // With the switch off the source is not started at all, rather than played muted.
    if (IsMusicOff())
    {
        return;
    }
    musicSource->clip = clip.AudioClip();
    musicSource->loop = true;
    musicSource->Play();
    StartCoroutine(CRVolumeUp(volumeUpTime));
}

void SoundManager::PauseMusic() { musicSource->Pause(); }

void SoundManager::ResumeMusic() { musicSource->UnPause(); }

void SoundManager::StopMusic(float volumeDownTime)
{
    musicSource->Stop();
    StartCoroutine(CRVolumeDown(volumeDownTime));
}

void SoundManager::ToggleSound()
{
    StoredSettings& settings = World::Current().Settings();
    if (IsSoundOff())
    {
        settings.SetInt(StoredSettingsKey::SOUND_PPK, 1);
        soundSource->SetMute(false);
    }
    else
    {
        settings.SetInt(StoredSettingsKey::SOUND_PPK, 0);
        soundSource->SetMute(true);
    }
}

void SoundManager::ToggleMusic()
{
    StoredSettings& settings = World::Current().Settings();
    if (IsMusicOff())
    {
        settings.SetInt(StoredSettingsKey::MUSIC_PPK, 1);
        musicSource->SetMute(false);
    }
    else
    {
        settings.SetInt(StoredSettingsKey::MUSIC_PPK, 0);
        musicSource->SetMute(true);
    }
}

Routine SoundManager::CRVolumeUp(float time)
{
    float t = 0.0f;
    while (t < time)
    {
        t += Time::DeltaTime();
        // The level follows elapsed time, not frame count: with a time of 2, after 1 second it is
        // half of 0.3, or 0.15. A time of 0 never enters the loop, so nothing is divided by zero
        // and the volume stays as it was.
        musicSource->SetVolume(Mathf::Lerp(0.0f, MusicVolume, t / time));
        co_await WaitForNextFrame();
    }
}

Routine SoundManager::CRVolumeDown(float time)
{
    float t = 0.0f;
    // Read once, so each step is measured from the same level; rereading it in the loop would
    // compound the fall.
    const float startVolume = musicSource->Volume();
    while (t < time)
    {
        t += Time::DeltaTime();
        musicSource->SetVolume(Mathf::Lerp(startVolume, 0.0f, t / time));
        co_await WaitForNextFrame();
    }
}

} // namespace Lumora
