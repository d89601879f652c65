#pragma once

#include <memory>
#include <string>

namespace Engine
{

// A sound asset, known by name. The audio backend turns the name into samples (the desktop
// build synthesises every clip itself); the game only passes clips around.
class AudioClip
{
  public:
    explicit AudioClip(std::string clipName, float lengthSeconds = 0.0f)
        : name(std::move(clipName)), length(lengthSeconds)
    {
    }

    const std::string& Name() const { return name; }
    float Length() const { return length; }

  private:
    std::string name;
    float length;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

} // namespace Engine
