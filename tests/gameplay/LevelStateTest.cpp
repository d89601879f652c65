/*
 * Drives a whole level through a fixture and checks the manager's state changes along with what
 * follows from them: the music, the saved level, the failure screenshot and the completion
 * effects. Tests either call the manager's operations directly or step frames until the ball dies
 * or completes the level. The recorded state events and audio plays show how often something
 * happened, while the manager, ball and settings show where it ended.
 */
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlayerController.h"
#include "services/SoundManager.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/LevelFixture.h"

using namespace Engine;
using namespace Lumora;

namespace
{

class LevelStateTest : public LevelFixture
{
  protected:
    // The fallback of -1 keeps a key that was never written apart from a stored level number.
    int SavedLevel() { return world.Settings().GetInt(StoredSettingsKey::SAVED_LEVEL_PPK, -1); }

    // Plays the level until the ball has completed it; false when that never happens.
    bool PlayToTheTop(int maxFrames = 2400)
    {
        return StepUntil([&] { return Manager().IngameState() == Ingame_CompletedLevel; }, maxFrames);
    }
};

} // namespace

TEST_F(LevelStateTest, TheEventIsRaisedOncePerRealChangeAndTheFirstFrameStartsPlay)
{
    // Loads without starting, so the state before the first frame and the still empty event list
    // can be checked; the following step then raises the first event.
    LoadLevel(StillLevel({3}));
    EXPECT_EQ(Manager().IngameState(), Ingame_GameOver) << "the state before the level starts";
    EXPECT_TRUE(states.empty());
    Step();
    EXPECT_EQ(states, std::vector<IngameState>{Ingame_Playing});

    struct Case
    {
        const char* what;
        void (IngameManager::*operation)();
        IngameState expected;
        bool raises;
    };
    // The order matters: each row starts from the state the row before it left. "Revive again"
    // raises nothing because the manager is already in Ingame_Revive, and "PlayingGame again"
    // because SetContinueGame has just led to Ingame_Playing.
    const Case cases[] = {
        {"Revive", &IngameManager::Revive, Ingame_Revive, true},
        {"Revive again", &IngameManager::Revive, Ingame_Revive, false},
        {"SetContinueGame", &IngameManager::SetContinueGame, Ingame_Playing, true},
        {"PlayingGame again", &IngameManager::PlayingGame, Ingame_Playing, false},
        {"GameOver", &IngameManager::GameOver, Ingame_GameOver, true},
        {"GameOver again", &IngameManager::GameOver, Ingame_GameOver, false},
        {"PlayingGame", &IngameManager::PlayingGame, Ingame_Playing, true},
        {"CompletedLevel", &IngameManager::CompletedLevel, Ingame_CompletedLevel, true},
    };
    for (const Case& c : cases)
    {
        // No frame is stepped between the call and the checks, so the event has to arrive during
        // the call itself.
        const size_t before = states.size();
        (Manager().*c.operation)();
        EXPECT_EQ(Manager().IngameState(), c.expected) << c.what;
        ASSERT_EQ(states.size(), before + (c.raises ? 1u : 0u)) << c.what;
        if (c.raises)
        {
            EXPECT_EQ(states.back(), c.expected) << c.what;
        }
    }
    // The revived mark outlasts the later changes to playing, game over and completed.
    EXPECT_TRUE(Manager().IsRevived());
}

TEST_F(LevelStateTest, GameOverTwiceRaisesOnceButStartsTheStopRoutineTwice)
{
    StartLevel(StillLevel({3}));
    Manager().GameOver();
    // Counted after the first call and compared with no frame in between, so no routine can finish
    // and hide the extra one.
    const std::size_t afterFirst = world.Routines().RunningCount();
    Manager().GameOver();
    EXPECT_EQ(world.Routines().RunningCount(), afterFirst + 1);
    EXPECT_EQ(CountState(Ingame_GameOver), 1);
}

TEST_F(LevelStateTest, TheMusicFollowsTheLevelState)
{
    StartLevel(StillLevel({20})); // long enough not to end while the test runs
    AudioSource& music = *Sound().MusicSource();
    StepSeconds(0.4f);
    EXPECT_FALSE(music.IsPlaying()) << "the music starts 0.5 s after play begins";
    StepSeconds(0.2f);
    ASSERT_TRUE(music.IsPlaying());
    ASSERT_NE(music.clip, nullptr);
    EXPECT_EQ(music.clip->Name(), "level_music");
    EXPECT_TRUE(music.loop);

    Manager().Revive();
    // Pausing lags the state change too: the checks at 0.4 s and 0.6 s after the revive bracket
    // the moment it happens.
    StepSeconds(0.4f);
    EXPECT_FALSE(music.IsPaused());
    StepSeconds(0.2f);
    EXPECT_TRUE(music.IsPaused());

    Manager().SetContinueGame();
    StepSeconds(0.6f);
    EXPECT_FALSE(music.IsPaused());
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(audio.Count("level_music"), 1) << "a revive resumes the music, it does not restart it";

    Manager().GameOver();
    Step(2);
    EXPECT_FALSE(music.IsPlaying());
    StepSeconds(0.6f);
    EXPECT_EQ(music.Volume(), 0.0f);
}

TEST_F(LevelStateTest, WithNoRewardedVideoReadyADeathEndsTheRun)
{
    // No record serves the level, so the ball finds nothing to land on and falls out of view.
    world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 5000);
    StartLevel(StillLevel({3}));
    ASSERT_TRUE(StepUntil([&] { return Ball().PlayerState() == Player_Died; }));
    // Comparing the whole list also proves that no Ingame_Revive came between play and game over.
    EXPECT_EQ(states, (std::vector<IngameState>{Ingame_Playing, Ingame_GameOver}));
    EXPECT_FALSE(Manager().IsRevived());
    EXPECT_EQ(audio.Count("level_failed"), 1);
    // The capture is counted only after one more frame has run.
    Step();
    EXPECT_EQ(screenCapture.CaptureCount(), 1) << "a death keeps a screenshot for sharing";
}

TEST_F(LevelStateTest, ARevivedRunThatDiesAgainIsOver)
{
    StartLevel(StillLevel({3}));
    Manager().Revive();
    Manager().SetContinueGame();
    ASSERT_TRUE(Manager().IsRevived());
    Manager().HandlePlayerDied();
    EXPECT_EQ(Manager().IngameState(), Ingame_GameOver);
    EXPECT_EQ(states.back(), Ingame_GameOver);
}

TEST_F(LevelStateTest, CompletingRaisesTheSavedLevelOnceWhileTheBallKeepsBouncingOnTheTop)
{
    world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 4);
    StartLevel(StillLevel({3}));
    ASSERT_TRUE(PlayToTheTop());
    // One raise takes 4 to 5; a second one on a later landing would show as 6.
    EXPECT_EQ(SavedLevel(), 5);
    EXPECT_EQ(Ball().PlayerState(), Player_CompletedLevel);
    // The top is the third platform at a spacing of 3, so 3 * 3 = 9, and a jump of 5 above it
    // peaks at 14.
    EXPECT_FLOAT_EQ(Ball().TargetY(), 9.0f);
    EXPECT_EQ(audio.Count("completed_level"), 1);

    // Bounce on the top a few more times: the ball keeps jumping to 5 above it.
    const int landingsBefore = audio.Count("bounce_1");
    float highest = 0.0f;
    for (int frame = 0; frame < 240; ++frame)
    {
        Step();
        highest = std::max(highest, Ball().GetTransform().Position().y);
    }
    EXPECT_GE(audio.Count("bounce_1") - landingsBefore, 2) << "the ball goes on landing on the top";
    EXPECT_NEAR(highest, 14.0f, 0.05f);
    EXPECT_EQ(CountState(Ingame_CompletedLevel), 1);
    EXPECT_EQ(SavedLevel(), 5);
    EXPECT_EQ(audio.Count("completed_level"), 1);
}

TEST_F(LevelStateTest, ATestingLevelLeavesTheSavedLevelAlone)
{
    world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 7);
    DesignerData data = StillLevel({3});
    // The saved 7 differs from the tested 3, so the check on the current level shows which one
    // wins, and a write from either would change the 7.
    data.ingameManager.testingLevel = 3;
    StartLevel(data);
    EXPECT_EQ(Manager().CurrentLevel(), 3);
    ASSERT_TRUE(PlayToTheTop());
    EXPECT_EQ(SavedLevel(), 7);
}

TEST_F(LevelStateTest, TheCompletionEffectsStandOnTheTopPlatformUnderTheBall)
{
    StartLevel(StillLevel({3}));
    GameObject* effects = nullptr;
    for (Transform* root : world.ActiveScene().Roots())
    {
        if (root->GetGameObject().Name() == "CompletedLevelEffects")
        {
            effects = &root->GetGameObject();
        }
    }
    ASSERT_NE(effects, nullptr);
    EXPECT_FALSE(effects->ActiveSelf()) << "hidden until the level is completed";
    ASSERT_TRUE(PlayToTheTop());
    EXPECT_TRUE(effects->ActiveSelf());
    const Vector3 at = effects->GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, Ball().GetTransform().Position().x);
    // The effects share the ball's x but take their height from the platform, since the ball
    // itself may be above it.
    EXPECT_FLOAT_EQ(at.y, 9.0f);
}
