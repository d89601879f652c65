#pragma once

#include "engine/Behaviour.h"
#include "gameplay/SoundClip.h"

#include <vector>

namespace Engine
{
class AudioSource;
}

namespace Lumora
{

// Plays every sound of the game: effects on one source, the level music on another. It owns
// the two switches (sound and music), keeps them stored and applies them by muting the sources.
class SoundManager : public Engine::Behaviour
{
  public:
    bool IsSoundOff() const;
    bool IsMusicOff() const;
    void PlayOneSound(const SoundClip& clip);
    void PlayMusic(const SoundClip& clip, float volumeUpTime);
    void PauseMusic();
    void ResumeMusic();
    void StopMusic(float volumeDownTime);
    void ToggleSound();
    void ToggleMusic();

    void SetSources(Engine::AudioSource* effects, Engine::AudioSource* music)
    {
        soundSource = effects;
        musicSource = music;
    }
    Engine::AudioSource* SoundSource() const { return soundSource; }
    Engine::AudioSource* MusicSource() const { return musicSource; }

    // The clips; callers pass them to PlayOneSound.
    SoundClip button;
    std::vector<SoundClip> bounces;
    SoundClip collectCoin;
    SoundClip changeColor;
    SoundClip completedLevel;
    SoundClip levelFailed;
    SoundClip rewarded;
    SoundClip tick;
    SoundClip unlock;

    // The music's volume once it has faded in.
    static constexpr float MusicVolume = 0.3f;

  protected:
    void Start() override;

  private:
    Engine::Routine CRVolumeUp(float time);
    Engine::Routine CRVolumeDown(float time);

    Engine::AudioSource* soundSource = nullptr;
    Engine::AudioSource* musicSource = nullptr;
};

} // namespace Lumora
