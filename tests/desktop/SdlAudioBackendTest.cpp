#include "desktop/SdlAudioBackend.h"

#include "engine/AudioClip.h"
#include "synth/SoundSynth.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Lumora;
using Engine::AudioBackend;
using Engine::AudioClip;

namespace
{

// Sets an environment variable for the life of a test and puts the old value back.
class ScopedEnv
{
  public:
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv below. A variable that was unset is remembered apart from one that was empty, so the
    // destructor can remove it again.
    ScopedEnv(const char* name, const char* value) : name(name)
    {
        const char* old = std::getenv(name);
        hadValue = old != nullptr;
        previous = hadValue ? old : "";
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (hadValue)
        {
            setenv(name, previous.c_str(), 1);
        }
        else
        {
            unsetenv(name);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name;
    bool hadValue = false;
    std::string previous;
};

// Counts newline characters, so text after the last newline is not a line: "a\nb" gives 1.
int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
    {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Asks every 5 ms until the time is up, then once more, so a condition that came true during the
// last sleep still counts.
bool WaitUntil(const std::function<bool()>& condition, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end)
    {
        if (condition())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// The loudest sample the mixer has put out since the last Reset (SDL's dummy driver mixes in
// real time, it only sends the result nowhere).
std::atomic<int> loudestOut{0};

void Meter(void*, std::uint8_t* stream, int length)
{
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    int loudest = 0;
    for (int i = 0; i < length / 2; ++i)
    {
        loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    }
    int seen = loudestOut.load();
    while (loudest > seen && !loudestOut.compare_exchange_weak(seen, loudest))
    {
    }
}

// What the mixer puts out while `recording` is set, frame by frame (up to a few seconds).
std::atomic<bool> recording{false};
std::vector<std::int16_t> recorded(2 * 44100 * 4);
std::atomic<std::size_t> recordedSamples{0};

void Recorder(void*, std::uint8_t* stream, int length)
{
    Meter(nullptr, stream, length);
    if (!recording.load())
    {
        return;
    }
    const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
    const std::size_t at = recordedSamples.load();
    const std::size_t count = std::min(static_cast<std::size_t>(length / 2), recorded.size() - at);
    std::copy(samples, samples + count, recorded.begin() + static_cast<std::ptrdiff_t>(at));
    recordedSamples.store(at + count);
}

// At least `frames` frames of the output, from the first buffer with any sound in it (the music
// may take a while to start in a sanitiser build).
std::vector<std::int16_t> RecordSound(SdlAudioBackend& backend, std::size_t frames)
{
    recordedSamples.store(0);
    recording.store(true);
    std::ptrdiff_t first = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end)
    {
        backend.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto count = static_cast<std::ptrdiff_t>(recordedSamples.load());
        if (first < 0)
        {
            const auto sound =
                std::find_if(recorded.begin(), recorded.begin() + count, [](std::int16_t s) { return s != 0; });
            // Buffers are 1024 frames: what plays first starts on a buffer's first frame.
            first = sound == recorded.begin() + count ? -1 : (sound - recorded.begin()) / 2048 * 2048;
        }
        if (first >= 0 && count - first >= static_cast<std::ptrdiff_t>(2 * frames))
        {
            break;
        }
    }
    recording.store(false);
    const auto count = static_cast<std::ptrdiff_t>(recordedSamples.load());
    return first < 0 ? std::vector<std::int16_t>()
                     : std::vector<std::int16_t>(recorded.begin() + first, recorded.begin() + count);
}

// Where `run` lies in the loop played round (its first frame's index), or -1 when it does not.
long PlaceInLoop(const std::vector<std::int16_t>& loop, const std::vector<std::int16_t>& run)
{
    const std::size_t n = loop.size();
    for (std::size_t start = 0; start < n && run.size() >= 64; start += 2)
    {
        bool same = true;
        for (std::size_t i = 0; i < run.size() && same; ++i)
        {
            same = run[i] == loop[(start + i) % n];
        }
        if (same)
        {
            return static_cast<long>(start / 2);
        }
    }
    return -1;
}

class SdlAudioBackendTest : public ::testing::Test
{
  protected:
    SdlAudioBackendTest() : driver("SDL_AUDIODRIVER", "dummy"), backend(log) { backend.SetOutputTap(Meter, nullptr); }
    ~SdlAudioBackendTest() override
    {
        backend.SetOutputTap(nullptr, nullptr);
        recording.store(false);
    }

    // The loudest output over the next `milliseconds`, after letting buffers mixed before the
    // last change drain.
    int LoudestOver(int milliseconds)
    {
        // The wait comes before the reset; the other way round, sound mixed before a stop or a
        // mute would count as output after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        loudestOut.store(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return loudestOut.load();
    }

    // The order of these three matters: the variable must be set before the backend opens its
    // device, and the log must exist before the backend and outlive it.
    ScopedEnv driver;
    std::ostringstream log;
    SdlAudioBackend backend;
    const AudioClip tick{"tick"};
    const AudioClip bounce{"bounce_1"};
    const AudioClip chime{"change_color"};
    const AudioClip music{"music_4"};
};

} // namespace

TEST_F(SdlAudioBackendTest, TheDummyDriverPlaysInFullAndSaysOnceThatNobodyHearsIt)
{
    ASSERT_TRUE(backend.HasDevice()) << log.str();
    EXPECT_EQ(CountLines(log.str()), 1) << log.str();
    EXPECT_NE(log.str().find("dummy"), std::string::npos) << log.str();
}

TEST_F(SdlAudioBackendTest, AOneShotIsHeardAndEndsOnItsOwn)
{
    ASSERT_TRUE(backend.HasDevice());
    const AudioBackend::VoiceId voice = backend.Play(chime, false, 1.0f);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(backend.IsPlaying(voice));
    // Samples reach 32767, so 1000 asks for about 3 % of full scale: clearly sound, without tying
    // the test to the clip's exact level.
    EXPECT_GT(LoudestOver(150), 1000);
    EXPECT_TRUE(WaitUntil([&] { return !backend.IsPlaying(voice); }, 5.0));
    EXPECT_EQ(LoudestOver(100), 0) << "nothing plays once the clip has ended";
}

TEST_F(SdlAudioBackendTest, APausedVoiceHoldsItsPlaceAndCarriesOnWhenResumed)
{
    ASSERT_TRUE(backend.HasDevice());
    const AudioBackend::VoiceId voice = backend.Play(bounce, false, 1.0f);
    ASSERT_NE(voice, 0);
    backend.Pause(voice);
    // Paused for longer than the whole clip lasts: it is silent, yet not over.
    EXPECT_EQ(LoudestOver(700), 0);
    EXPECT_TRUE(backend.IsPlaying(voice));
    backend.Resume(voice);
    // Listening starts 80 ms after the resume, so the clip must still have sound left by then.
    EXPECT_GT(LoudestOver(60), 0);
    EXPECT_TRUE(WaitUntil([&] { return !backend.IsPlaying(voice); }, 5.0));
}

TEST_F(SdlAudioBackendTest, SuspendingHoldsEveryVoiceAndLettingGoResumesOnlyThoseItHeld)
{
    ASSERT_TRUE(backend.HasDevice());
    const AudioBackend::VoiceId loop = backend.Play(tick, true, 1.0f);
    const AudioBackend::VoiceId paused = backend.Play(tick, true, 1.0f);
    ASSERT_NE(loop, 0);
    ASSERT_NE(paused, 0);
    backend.Pause(paused);
    backend.SetSuspended(true);
    EXPECT_EQ(LoudestOver(300), 0) << "a full-screen ad holds the sound";
    EXPECT_TRUE(backend.IsPlaying(loop));
    backend.SetSuspended(false);
    const int resumed = LoudestOver(300);
    EXPECT_GT(resumed, 2000);
    // With the loop stopped, the paused voice is the only one left that could be heard, so silence
    // now shows that ending the suspension did not start it.
    backend.Stop(loop);
    EXPECT_EQ(LoudestOver(200), 0) << "the voice the game paused itself stays paused";
    EXPECT_TRUE(backend.IsPlaying(paused));
}

// A music loop is made ready when first played, without holding up the call: its voice counts
// as playing at once and is heard, fading in, once its feed is ready; then the mixer plays the
// very samples of the held loop, made just ahead of it. Asking for another music ends the first
// one's feed, so one or two are kept at most, never the whole set.
TEST_F(SdlAudioBackendTest, MusicIsMadeAsItPlaysAndOnlyTheMusicInUseIsKept)
{
    ASSERT_TRUE(backend.HasDevice());
    backend.SetOutputTap(Recorder, nullptr);
    EXPECT_EQ(backend.MusicFeedsHeld(), 0);
    const AudioBackend::VoiceId voice = backend.Play(music, true, 1.0f);
    ASSERT_NE(voice, 0);
    EXPECT_TRUE(backend.IsPlaying(voice));
    EXPECT_EQ(backend.MusicFeedsHeld(), 1);
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            backend.Poll();
            return loudestOut.load() > 0;
        },
        30.0));
    // The loop comes in over a moment rather than at full volume at once; after that every
    // frame is the held loop's.
    for (int i = 0; i < 60; ++i)
    {
        backend.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<std::int16_t> held = SoundSynth::Synthesize(music.Name()).samples;
    const std::size_t underrunsBefore = backend.MusicUnderrunFrames();
    const std::vector<std::int16_t> played = RecordSound(backend, 3 * 4096);
    ASSERT_GE(played.size(), 2u * 3 * 4096);
    EXPECT_GE(PlaceInLoop(held, played), 0) << "the mixer plays the loop's own samples, in order";
    EXPECT_EQ(backend.MusicUnderrunFrames(), underrunsBefore);

    const AudioClip next("music_2");
    backend.Stop(voice);
    EXPECT_FALSE(backend.IsPlaying(voice));
    EXPECT_EQ(LoudestOver(100), 0);
    const AudioBackend::VoiceId second = backend.Play(next, true, 0.5f);
    EXPECT_TRUE(backend.IsPlaying(second));
    EXPECT_EQ(backend.MusicFeedsHeld(), 1) << "the music nobody plays is let go";
    // Stopped before its feed is ready, a waiting voice never starts.
    const AudioBackend::VoiceId third = backend.Play(AudioClip("music_3"), true, 1.0f);
    EXPECT_LE(backend.MusicFeedsHeld(), 2);
    backend.Stop(third);
    backend.Stop(second);
    EXPECT_FALSE(backend.IsPlaying(second));
    EXPECT_FALSE(backend.IsPlaying(third));
    const AudioBackend::VoiceId fourth = backend.Play(AudioClip("music_1"), true, 1.0f);
    EXPECT_EQ(backend.MusicFeedsHeld(), 1) << "neither stopped loop is kept";
    backend.Stop(fourth);
    for (int i = 0; i < 20; ++i)
    {
        backend.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(LoudestOver(100), 0);
}

// The same music played again (the next level of a range) starts from its first frame, at full
// volume at once, on the feed its last voice left asleep.
TEST_F(SdlAudioBackendTest, MusicPlayedAgainStartsFromItsTopAtOnce)
{
    ASSERT_TRUE(backend.HasDevice());
    backend.SetOutputTap(Recorder, nullptr);
    const AudioBackend::VoiceId first = backend.Play(music, true, 1.0f);
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            backend.Poll();
            return loudestOut.load() > 0;
        },
        30.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    backend.Stop(first);
    EXPECT_EQ(LoudestOver(100), 0);

    const AudioBackend::VoiceId again = backend.Play(music, true, 1.0f);
    EXPECT_TRUE(backend.IsPlaying(again));
    EXPECT_EQ(backend.MusicFeedsHeld(), 1);
    const std::vector<std::int16_t> played = RecordSound(backend, 3 * 4096);
    const std::vector<std::int16_t> held = SoundSynth::Synthesize(music.Name()).samples;
    ASSERT_GE(played.size(), 2u * 3 * 4096);
    EXPECT_EQ(PlaceInLoop(held, played), 0);
    backend.Stop(again);
}

TEST_F(SdlAudioBackendTest, ALoopGoesOnPastItsEndAndFollowsItsVolumeAndTheMasterMute)
{
    ASSERT_TRUE(backend.HasDevice());
    // The tick repeats every few hundredths of a second, so any stretch of it is as loud as any other.
    const AudioBackend::VoiceId voice = backend.Play(tick, true, 1.0f);
    ASSERT_NE(voice, 0);
    // Later levels are compared with this measured one, not with fixed numbers. If it is 8000, a
    // quarter should be near 2000 and may lie between 1200 and 2800.
    const int full = LoudestOver(300);
    EXPECT_GT(full, 2000);
    EXPECT_TRUE(backend.IsPlaying(voice)) << "many times the clip's length later";

    backend.SetVolume(voice, 0.25f);
    const int quarter = LoudestOver(300);
    EXPECT_GT(quarter, full * 0.15);
    EXPECT_LT(quarter, full * 0.35);

    backend.SetVolume(voice, 0.0f);
    EXPECT_EQ(LoudestOver(150), 0);
    EXPECT_TRUE(backend.IsPlaying(voice)) << "a silent voice goes on playing";
    // Back to full volume first, so the silence that follows can only come from the mute.
    backend.SetVolume(voice, 1.0f);

    backend.SetMasterMute(true);
    EXPECT_EQ(LoudestOver(150), 0);
    EXPECT_TRUE(backend.IsPlaying(voice));
    backend.SetVolume(voice, 0.5f); // changed while muted: kept for the unmute
    EXPECT_EQ(LoudestOver(100), 0);
    backend.SetMasterMute(false);
    const int half = LoudestOver(300);
    // The band leaves out both the full volume set before the mute and the earlier quarter, so
    // only the value set while muted fits.
    EXPECT_GT(half, full * 0.35);
    EXPECT_LT(half, full * 0.65);
}

TEST_F(SdlAudioBackendTest, OneShotsOverlapAndStopOneByOne)
{
    ASSERT_TRUE(backend.HasDevice());
    std::set<AudioBackend::VoiceId> voices;
    for (int i = 0; i < 3; ++i)
    {
        voices.insert(backend.Play(bounce, false, 0.5f));
    }
    // A set drops duplicates, so three entries mean three different ids; the next check rules out
    // 0, the id for a sound that did not start.
    EXPECT_EQ(voices.size(), 3u);
    EXPECT_EQ(voices.count(0), 0u);
    for (AudioBackend::VoiceId voice : voices)
    {
        EXPECT_TRUE(backend.IsPlaying(voice));
    }
    // The smallest id, which need not be the voice started first.
    const AudioBackend::VoiceId first = *voices.begin();
    backend.Stop(first);
    EXPECT_FALSE(backend.IsPlaying(first));
    for (AudioBackend::VoiceId voice : voices)
    {
        if (voice != first)
        {
            EXPECT_TRUE(backend.IsPlaying(voice));
        }
    }
}

TEST_F(SdlAudioBackendTest, ABurstOfEffectsNeverTakesTheMusicsChannel)
{
    ASSERT_TRUE(backend.HasDevice());
    const AudioBackend::VoiceId song = backend.Play(chime, true, 0.3f);
    ASSERT_NE(song, 0);
    int started = 0;
    // Asks for eight more one-shots than there are channels. The clip must outlast the burst, or
    // channels freed on the way would let more of them start than the count below allows.
    for (int i = 0; i < SdlAudioBackend::ChannelCount + 8; ++i)
    {
        started += backend.Play(chime, false, 0.1f) != 0 ? 1 : 0;
    }
    EXPECT_EQ(started, SdlAudioBackend::ChannelCount - SdlAudioBackend::LoopChannels);
    EXPECT_TRUE(backend.IsPlaying(song));
    const AudioBackend::VoiceId second = backend.Play(chime, true, 0.3f);
    EXPECT_NE(second, 0) << "a second loop still has a channel kept for it";
}

TEST_F(SdlAudioBackendTest, AnEndedVoiceCannotTouchTheVoiceThatTookItsChannel)
{
    ASSERT_TRUE(backend.HasDevice());
    const AudioBackend::VoiceId old = backend.Play(tick, false, 1.0f);
    ASSERT_NE(old, 0);
    ASSERT_TRUE(WaitUntil([&] { return !backend.IsPlaying(old); }, 5.0));
    const AudioBackend::VoiceId next = backend.Play(bounce, false, 1.0f);
    ASSERT_NE(next, 0);
    // None of these may reach the new voice. A stop would show in IsPlaying; a pause would not,
    // since a paused voice still counts as playing, so the level is checked as well.
    backend.Stop(old);
    backend.Pause(old);
    backend.SetVolume(old, 0.0f);
    EXPECT_TRUE(backend.IsPlaying(next));
    EXPECT_GT(LoudestOver(60), 0);
}

TEST_F(SdlAudioBackendTest, AClipWithNoSoundPlaysNothingAndIsReportedOnce)
{
    ASSERT_TRUE(backend.HasDevice());
    // The backend has already logged its line about the dummy driver, so only the growth from here
    // is counted.
    const int linesBefore = CountLines(log.str());
    const AudioClip missing("no_such_clip");
    EXPECT_EQ(backend.Play(missing, false, 1.0f), 0);
    EXPECT_EQ(backend.Play(missing, true, 1.0f), 0);
    EXPECT_EQ(CountLines(log.str()), linesBefore + 1);
    EXPECT_NE(log.str().find("no_such_clip"), std::string::npos);
}

TEST(SdlAudioBackendWithoutDevice, TheGameRunsSilentAndIsToldSoOnce)
{
    // SDL has no driver of this name, so opening the device fails even on a machine with sound.
    ScopedEnv driver("SDL_AUDIODRIVER", "lumora-no-such-driver");
    std::ostringstream log;
    SdlAudioBackend backend(log);
    EXPECT_FALSE(backend.HasDevice());
    EXPECT_EQ(CountLines(log.str()), 1) << log.str();
    EXPECT_NE(log.str().find("silent"), std::string::npos) << log.str();

    const AudioClip song("music_1");
    const AudioClip pop("bounce_1");
    backend.Prepare({"music_1"});
    const AudioBackend::VoiceId loop = backend.Play(song, true, 0.3f);
    EXPECT_NE(loop, 0) << "a looping source still gets a voice, so it counts as playing";
    EXPECT_TRUE(backend.IsPlaying(loop));
    EXPECT_EQ(backend.Play(pop, false, 1.0f), 0) << "a one-shot is over at once";
    // Without a device these calls must still be accepted and add nothing to the log, which is
    // counted again at the end.
    backend.Pause(loop);
    backend.Resume(loop);
    backend.SetVolume(loop, 0.0f);
    backend.SetMasterMute(true);
    backend.SetMasterMute(false);
    backend.Stop(loop);
    for (int i = 0; i < 5; ++i)
    {
        backend.Play(pop, false, 1.0f);
    }
    EXPECT_EQ(CountLines(log.str()), 1) << log.str();
}
