#pragma once

#include "engine/AudioClip.h"
#include "engine/MusicName.h"

#include <string>
#include <utility>

namespace Lumora
{

// Wraps every sound and music clip of the game. An empty clip means "no sound".
class SoundClip
{
  public:
    SoundClip() = default;
    explicit SoundClip(Engine::AudioClipPtr clip) : audioClip(std::move(clip)) {}

    const Engine::AudioClipPtr& AudioClip() const { return audioClip; }

    // The game's music is "music_N", N from 1 to 99; `number` receives N.
    static bool ParseMusicName(const std::string& clipName, int& number)
    {
        return Engine::ParseMusicName(clipName, number);
    }

  private:
    Engine::AudioClipPtr audioClip;
};

} // namespace Lumora
