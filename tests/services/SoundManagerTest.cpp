/*
 * Runs the sound manager through simulated frames and checks the stored switches, the mute on the
 * music and effect sources, the music fades and the clips that reach the audio backend. A test
 * starts the services, calls the manager, steps time forward and then reads the sources, the
 * settings or the names recorded in audio. A stored switch is 1 for on and 0 for off, the opposite
 * sense of the mute and of the IsSoundOff and IsMusicOff queries.
 */
#include "services/SoundManager.h"

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "services/ServicesManager.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/LevelFixture.h"

#include <memory>

using namespace Engine;
using namespace Lumora;

namespace
{

class SoundManagerTest : public LevelFixture
{
  protected:
    // The services, with their first frame run.
    void StartServices()
    {
        // Loading comes before the frame. A test that needs the state between the two calls
        // LoadServices and Step itself.
        LoadServices();
        Step();
    }

    AudioSource& Music() const { return *Sound().MusicSource(); }
    AudioSource& Effects() const { return *Sound().SoundSource(); }
    // The fallback of -1 marks a key that was never written, so a missing value cannot pass for a
    // stored 0 or 1.
    int Stored(const char* key) { return world.Settings().GetInt(key, -1); }

    SoundClip song{std::make_shared<AudioClip>("song", 120.0f)};
    SoundClip other{std::make_shared<AudioClip>("other", 120.0f)};
};

} // namespace

TEST_F(SoundManagerTest, AFreshInstallHasBothSwitchesOnAndStoresThem)
{
    LoadServices();
    // The switches already read as on before the first frame; their stored values are checked only
    // after it.
    EXPECT_FALSE(Sound().IsSoundOff());
    EXPECT_FALSE(Sound().IsMusicOff());
    Step();
    EXPECT_EQ(Stored(StoredSettingsKey::SOUND_PPK), 1);
    EXPECT_EQ(Stored(StoredSettingsKey::MUSIC_PPK), 1);
    EXPECT_FALSE(Effects().Mute());
    EXPECT_FALSE(Music().Mute());
}

TEST_F(SoundManagerTest, StoredSwitchesAreKeptAndMuteTheirSourcesFromTheFirstFrame)
{
    // Both values are written before the services start, and they differ so that a mix-up of keys
    // or sources would show.
    world.Settings().SetInt(StoredSettingsKey::SOUND_PPK, 0);
    world.Settings().SetInt(StoredSettingsKey::MUSIC_PPK, 1);
    StartServices();
    EXPECT_TRUE(Effects().Mute());
    EXPECT_FALSE(Music().Mute());
    EXPECT_EQ(Stored(StoredSettingsKey::SOUND_PPK), 0);
    EXPECT_EQ(Stored(StoredSettingsKey::MUSIC_PPK), 1);
}

TEST_F(SoundManagerTest, TogglesFlipTheStoredSwitchAndTheMute)
{
    StartServices();
    Sound().ToggleSound();
    EXPECT_TRUE(Sound().IsSoundOff());
    EXPECT_EQ(Stored(StoredSettingsKey::SOUND_PPK), 0);
    EXPECT_TRUE(Effects().Mute());
    EXPECT_FALSE(Music().Mute()) << "each switch has its own source";
    Sound().ToggleSound();
    EXPECT_EQ(Stored(StoredSettingsKey::SOUND_PPK), 1);
    EXPECT_FALSE(Effects().Mute());

    Sound().ToggleMusic();
    EXPECT_TRUE(Sound().IsMusicOff());
    EXPECT_EQ(Stored(StoredSettingsKey::MUSIC_PPK), 0);
    EXPECT_TRUE(Music().Mute());
    Sound().ToggleMusic();
    EXPECT_FALSE(Music().Mute());
}

TEST_F(SoundManagerTest, MusicFadesInToThreeTenthsAndLoops)
{
    StartServices();
    Sound().PlayMusic(song, 0.5f);
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_TRUE(Music().loop);
    EXPECT_EQ(Music().clip, song.AudioClip());
    EXPECT_LT(Music().Volume(), 0.3f) << "the first fade step runs at once";
    // At 60 frames a second the 0.5 s fade has 30 steps of 0.3 / 30 = 0.01, so a volume near 0.16
    // is due after 0.25 s.
    StepSeconds(0.25f);
    // The step at the start and fifteen frames: 16 of the 30 steps of the fade.
    EXPECT_NEAR(Music().Volume(), 0.3f * 16.0f / 30.0f, 1e-4f);
    // Another 18 frames bring the total to 34 steps, past the 30 of the fade; the further second
    // then shows that the volume holds.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.3f);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(Music().Volume(), 0.3f);
}

TEST_F(SoundManagerTest, WithMusicOffPlayMusicLeavesTheSourceUntouched)
{
    StartServices();
    Sound().ToggleMusic();
    // 0.8 lies above the music level of 0.3, so a fade that ran by mistake would leave a visible
    // change.
    Music().SetVolume(0.8f);
    Sound().PlayMusic(song, 0.5f);
    StepSeconds(1.0f);
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(Music().clip, nullptr);
    EXPECT_EQ(Music().Volume(), 0.8f);
    EXPECT_EQ(audio.Count("song"), 0);

    // Switched back on, nothing plays until the next PlayMusic.
    Sound().ToggleMusic();
    StepSeconds(0.5f);
    EXPECT_FALSE(Music().IsPlaying());
    Sound().PlayMusic(song, 0.5f);
    EXPECT_TRUE(Music().IsPlaying());
}

TEST_F(SoundManagerTest, StopMusicSilencesAtOnceAndBringsTheVolumeToZero)
{
    StartServices();
    Sound().PlayMusic(song, 0.5f);
    StepSeconds(0.6f);
    // The fall checked below is computed from 0.3, so the test ends here if the fade in did not
    // get there.
    ASSERT_FLOAT_EQ(Music().Volume(), 0.3f);
    Sound().StopMusic(0.5f);
    EXPECT_FALSE(Music().IsPlaying());
    StepSeconds(0.25f);
    // 16 of 30 steps down from 0.3 leave 14 steps of 0.01, about 0.14, although playback has
    // already stopped.
    EXPECT_NEAR(Music().Volume(), 0.3f * (1.0f - 16.0f / 30.0f), 1e-4f);
    StepSeconds(0.3f);
    EXPECT_EQ(Music().Volume(), 0.0f);
}

TEST_F(SoundManagerTest, PauseAndResumeKeepTheSamePlayback)
{
    StartServices();
    Sound().PlayMusic(song, 0.5f);
    Sound().PauseMusic();
    EXPECT_TRUE(Music().IsPaused());
    Sound().ResumeMusic();
    EXPECT_TRUE(Music().IsPlaying());
    // A count of one shows that resuming continued the old voice and did not start the clip again.
    EXPECT_EQ(audio.Count("song"), 1);
    Sound().PlayMusic(other, 0.5f);
    EXPECT_EQ(Music().clip, other.AudioClip());
}

TEST_F(SoundManagerTest, EffectsPlayOnTheEffectSourceEvenWhenMuted)
{
    StartServices();
    Sound().PlayOneSound(Sound().collectCoin);
    Sound().ToggleSound();
    // Muting does not keep a clip from the backend, so this second play is counted too.
    Sound().PlayOneSound(Sound().collectCoin);
    Sound().PlayOneSound(SoundClip()); // a clip without audio plays nothing
    EXPECT_EQ(audio.Count("collect_coin"), 2);
    // The total catches what the count by name cannot: an entry made by the empty clip or by any
    // other sound.
    EXPECT_EQ(audio.played.size(), 2u);
    EXPECT_FALSE(Music().IsPlaying());
}
