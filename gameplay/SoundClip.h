#pragma once

#include "engine/AudioClip.h"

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

    // The game's music is "music_N", N from 1 to 99 with no leading zero; `number` receives N.
    // The designer data names no other music, and the synthesiser makes no other.
    static bool ParseMusicName(const std::string& clipName, int& number)
    {
        const std::string prefix = "music_";
        if (clipName.size() <= prefix.size() || clipName.size() > prefix.size() + 2 ||
            clipName.compare(0, prefix.size(), prefix) != 0 || clipName[prefix.size()] == '0')
        {
            return false;
        }
        int value = 0;
        for (std::size_t i = prefix.size(); i < clipName.size(); ++i)
        {
            if (clipName[i] < '0' || clipName[i] > '9')
            {
                return false;
            }
            value = value * 10 + (clipName[i] - '0');
        }
        number = value;
        return true;
    }

  private:
    Engine::AudioClipPtr audioClip;
};

} // namespace Lumora
