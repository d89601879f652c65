#pragma once

#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"

#include <algorithm>
#include <vector>

namespace Engine
{

class World;

// A place sounds come from. It plays its own clip (Play, Pause, Stop: music) and any number of
// overlapping one-shots (effects). Volume and mute apply to every sound the source started, at
// once, so fading the volume fades whatever is playing; a muted source keeps playing silently.
//
// The source talks to the world's audio backend. Deactivating or destroying its object stops
// every sound it started; an inactive source plays nothing. Changing `loop` takes effect at the
// next Play.
class AudioSource : public Component
{
  public:
    AudioSource();
    ~AudioSource() override;

    AudioClipPtr clip;
    bool loop = false;

    float Volume() const { return volume; }
    // Clamped to [0, 1].
    void SetVolume(float value);
    bool Mute() const { return mute; }
    void SetMute(bool value);

    // Starts the clip from the beginning (stopping the clip if it was already playing).
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and every one-shot.
    void Stop();
    // Plays a clip once over whatever else plays, at the source's volume times `volumeScale`.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

    // The clip is playing (not paused, not finished, not stopped). One-shots do not count.
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }

  protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

  private:
    struct OneShot
    {
        AudioBackend::VoiceId voice;
        float volumeScale;
    };

    AudioBackend& Backend() const;
    bool CanPlay() const;
    float VoiceVolume(float scale) const { return mute ? 0.0f : std::min(1.0f, volume * scale); }
    // Forgets one-shots that have played to their end, so they are not adjusted any more.
    void DropFinishedOneShots();
    void ApplyVolume();

    World* world;
    float volume = 1.0f;
    bool mute = false;
    bool paused = false;
    AudioBackend::VoiceId voice = 0;
    std::vector<OneShot> oneShots;
};

} // namespace Engine
