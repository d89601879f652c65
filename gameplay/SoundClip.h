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

  private:
    Engine::AudioClipPtr audioClip;
};

} // namespace Lumora
