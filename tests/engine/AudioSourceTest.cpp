/*
 * Drives an AudioSource inside a World and checks the calls that reach a backend which makes no
 * sound but records each voice. The tests act on the source, then look voices up by id, which
 * works because ids are handed out in order of playing, starting at 1. A test can also mark a
 * voice as finished, standing in for a sound that ran out. The last test leaves the recorder out
 * and uses the World's default backend.
 */
#include "engine/AudioSource.h"

#include "engine/AudioBackend.h"
#include "engine/AudioClip.h"
#include "engine/GameObject.h"
#include "engine/World.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

using namespace Engine;

namespace
{

// Remembers every voice it was asked to play and what happened to it since.
class RecordingBackend : public AudioBackend
{
  public:
    struct Voice
    {
        std::string clip;
        bool loop = false;
        float volume = 0.0f;
        bool paused = false;
        bool stopped = false;
        bool finished = false; // the test says a one-shot has played out
    };

    // Raises the counter first, so id 0 is never given out and "last" doubles as the number of
    // voices started. Entries are never erased, which lets a test inspect a voice after it was
    // stopped.
    VoiceId Play(const AudioClip& clip, bool loop, float volume) override
    {
        voices[++last] = Voice{clip.Name(), loop, volume};
        return last;
    }
    // Like the other calls that take an id, this uses at(), which throws for an id that Play never
    // returned.
    void Stop(VoiceId id) override { voices.at(id).stopped = true; }
    void Pause(VoiceId id) override { voices.at(id).paused = true; }
    void Resume(VoiceId id) override { voices.at(id).paused = false; }
    void SetVolume(VoiceId id, float volume) override
    {
        // Counts only later changes; the volume passed to Play is not included.
        ++volumeCalls[id];
        voices.at(id).volume = volume;
    }
    // A paused voice still counts as playing here, so a source that reports false while paused has
    // to know that by itself.
    bool IsPlaying(VoiceId id) const override
    {
        const auto it = voices.find(id);
        return it != voices.end() && !it->second.stopped && !it->second.finished;
    }

    std::map<VoiceId, Voice> voices;
    std::map<VoiceId, int> volumeCalls;
    VoiceId last = 0;
};

class AudioSourceTest : public ::testing::Test
{
  protected:
    AudioSourceTest()
    {
        world.SetAudioBackend(&backend);
        source = world.CreateGameObject("music")->AddComponent<AudioSource>();
    }

    RecordingBackend::Voice& Voice(AudioBackend::VoiceId id) { return backend.voices.at(id); }

    // Declared before the world so that it is destroyed after it: the world holds a pointer to
    // this backend and may still stop voices while it goes down.
    RecordingBackend backend;
    World world;
    AudioSource* source = nullptr;
    AudioClipPtr song = std::make_shared<AudioClip>("song", 60.0f);
    AudioClipPtr pop = std::make_shared<AudioClip>("pop", 0.2f);
};

} // namespace

TEST_F(AudioSourceTest, PlayStartsTheClipFromTheBeginningEachTime)
{
    source->clip = song;
    source->loop = true;
    source->SetVolume(0.3f);
    source->Play();
    ASSERT_EQ(backend.last, 1);
    EXPECT_EQ(Voice(1).clip, "song");
    EXPECT_TRUE(Voice(1).loop);
    EXPECT_FLOAT_EQ(Voice(1).volume, 0.3f);
    EXPECT_TRUE(source->IsPlaying());

    source->Play();
    EXPECT_TRUE(Voice(1).stopped) << "the old voice goes";
    EXPECT_EQ(backend.last, 2);
    EXPECT_TRUE(source->IsPlaying());

    // Play without a clip still ends the current voice; it just starts no new one.
    source->clip = nullptr;
    source->Play();
    EXPECT_TRUE(Voice(2).stopped);
    EXPECT_EQ(backend.last, 2) << "no clip plays nothing";
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PauseUnPauseAndStop)
{
    source->clip = song;
    source->Play();
    source->PlayOneShot(pop);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Voice(1).paused);
    EXPECT_TRUE(Voice(2).paused) << "the whole source pauses";
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(Voice(1).paused);
    EXPECT_FALSE(Voice(2).paused);

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Voice(1).stopped);
    EXPECT_TRUE(Voice(2).stopped);
    // Stop has to forget the paused or running voices, or UnPause would bring them back.
    source->UnPause();
    EXPECT_FALSE(source->IsPlaying()) << "nothing to resume after a stop";
}

TEST_F(AudioSourceTest, ClipThatPlayedToItsEndIsNotPlaying)
{
    source->clip = pop;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Changed behind the source's back, so the next IsPlaying is right only if the source asks the
    // backend.
    Voice(1).finished = true;
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachEveryVoiceTheSourceStarted)
{
    source->clip = song;
    source->loop = true;
    source->SetVolume(0.5f);
    source->Play();                 // voice 1
    source->PlayOneShot(pop);       // voice 2
    // The scale of a one-shot is multiplied by the source volume and has to be remembered per
    // voice: 0.5 * 0.5 gives 0.25 now, and 0.5 * 0.8 gives 0.4 after the change below.
    source->PlayOneShot(pop, 0.5f); // voice 3, overlapping
    EXPECT_FLOAT_EQ(Voice(2).volume, 0.5f);
    EXPECT_FLOAT_EQ(Voice(3).volume, 0.25f);

    source->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(Voice(1).volume, 0.8f);
    EXPECT_FLOAT_EQ(Voice(2).volume, 0.8f);
    EXPECT_FLOAT_EQ(Voice(3).volume, 0.4f);

    source->SetMute(true);
    for (const auto& [id, voice] : backend.voices)
    {
        EXPECT_FLOAT_EQ(voice.volume, 0.0f) << id;
        EXPECT_FALSE(voice.stopped) << "muted sounds play on silently";
    }
    EXPECT_TRUE(source->IsPlaying());
    source->PlayOneShot(pop); // voice 4
    EXPECT_FLOAT_EQ(Voice(4).volume, 0.0f);
    // While muted, the new volume is stored but the voices stay at 0. Unmuting then applies it:
    // 0.6 for voice 1, 0.5 * 0.6 = 0.3 for voice 3, and 0.6 for voice 4, which was started during
    // the mute.
    source->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(Voice(1).volume, 0.0f) << "a fade while muted stays silent";
    EXPECT_FLOAT_EQ(source->Volume(), 0.6f);

    // A one-shot that has played out is left alone.
    Voice(2).finished = true;
    // The call count is compared because it shows that the finished voice was not touched at all,
    // whatever value might have been sent.
    const int callsBefore = backend.volumeCalls[2];
    source->SetMute(false);
    EXPECT_EQ(backend.volumeCalls[2], callsBefore);
    EXPECT_FLOAT_EQ(Voice(1).volume, 0.6f);
    EXPECT_FLOAT_EQ(Voice(3).volume, 0.3f);
    EXPECT_FLOAT_EQ(Voice(4).volume, 0.6f);
}

TEST_F(AudioSourceTest, VolumeIsClampedToTheUnitRange)
{
    // NaN compares false with everything, so a plain min/max clamp can let it through; here it
    // must end as 0.
    const std::vector<std::pair<float, float>> cases = {{0.3f, 0.3f}, {1.7f, 1.0f}, {-0.5f, 0.0f}, {NAN, 0.0f}};
    for (const auto& [given, kept] : cases)
    {
        source->SetVolume(given);
        EXPECT_FLOAT_EQ(source->Volume(), kept) << given;
    }
    // The loop leaves the volume at 0, which would silence the one-shot. At 1.0 the product is 3.0
    // and has to be cut to 1.0.
    source->SetVolume(1.0f);
    source->PlayOneShot(pop, 3.0f);
    EXPECT_FLOAT_EQ(Voice(1).volume, 1.0f) << "a loud one-shot is held at full volume";
}

TEST_F(AudioSourceTest, SourceRegistersAndItsSoundsEndWithItsObject)
{
    EXPECT_EQ(world.AudioSources().Count(), 1u);
    source->clip = song;
    source->loop = true;
    source->Play();
    source->PlayOneShot(pop);

    GameObject& object = source->GetGameObject();
    object.SetActive(false);
    EXPECT_TRUE(Voice(1).stopped);
    EXPECT_TRUE(Voice(2).stopped);
    source->Play();
    source->PlayOneShot(pop);
    EXPECT_EQ(backend.last, 2) << "an inactive source plays nothing";

    object.SetActive(true);
    source->Play();
    // Id 3 also shows that reactivating the object did not start a voice by itself, as this Play
    // would then have been number 4.
    EXPECT_EQ(backend.last, 3);
    // The sound ends at once, before the Step that frees the object. After that Step neither
    // source nor object may be used.
    world.DestroyImmediate(&object);
    EXPECT_TRUE(Voice(3).stopped);
    world.Step(1.0f / 60.0f); // frees the object
    EXPECT_EQ(world.AudioSources().Count(), 0u);
}

TEST(AudioSourceSilent, WorksWithTheDefaultSilentBackend)
{
    World world;
    auto* source = world.CreateGameObject("sfx")->AddComponent<AudioSource>();
    source->clip = std::make_shared<AudioClip>("song");
    source->loop = true;
    source->Play();
    source->PlayOneShot(std::make_shared<AudioClip>("pop"));
    source->SetVolume(0.5f);
    source->SetMute(true);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}
