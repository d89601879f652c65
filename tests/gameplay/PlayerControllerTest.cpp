#include "gameplay/PlayerController.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "gameplay/EasyType.h"
#include "gameplay/IngameManager.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/LevelFixture.h"

#include <cmath>

using namespace Engine;
using namespace Lumora;

namespace
{

class PlayerControllerTest : public LevelFixture
{
  protected:
    float BallX() const { return Ball().GetTransform().Position().x; }
    float BallY() const { return Ball().GetTransform().Position().y; }

    // A level no record serves: nothing to land on.
    void StartEmptyLevel()
    {
        world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 5000);
        StartLevel(StillLevel({3}));
    }

    // Moves the ball far to the left of every platform, as a wild drag would.
    void PushBallAside() { Ball().GetTransform().SetPosition(Vector3(-3.0f, BallY(), 0.0f)); }

    // Platforms at 3 (x = 0), then 6 and 9 far to the right, out of the unsteered ball's reach.
    static DesignerData LevelWithAGap()
    {
        PlatformConfig::Fields g = StillGroup(3, 3, PlatformType::SQUARE, PlatformSize::SMALL);
        g.minXAxisDevitation = 4.0f;
        g.maxXAxisDevitation = 4.0f;
        DesignerData data = BaseData();
        data.levels.push_back(Level({g}));
        return data;
    }

    // The rotation angle, in degrees, between two rotations.
    static float AngleBetween(const Quaternion& a, const Quaternion& b)
    {
        const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2.0f * std::acos(std::min(1.0f, dot)) * 180.0f / 3.14159265f;
    }
};

} // namespace

TEST_F(PlayerControllerTest, ADragPullsTheBallAFingerHeldStillLetsItCoastAndLiftingStopsIt)
{
    for (const float drag : {60.0f, -60.0f})
    {
        StartLevel(StillLevel({3}));
        ASSERT_EQ(Ball().PlayerState(), Player_Living);
        const float sign = drag > 0.0f ? 1.0f : -1.0f;

        PressPointer(270.0f, 300.0f);
        Step();
        EXPECT_EQ(BallX(), 0.0f) << "the press only marks where the drag starts";

        MovePointer(270.0f + drag, 300.0f);
        Step();
        float previous = BallX();
        EXPECT_GT(previous * sign, 0.0f) << "drag " << drag;

        // Held still: the ball goes on the same way, and slows down.
        std::vector<float> coasting;
        for (int frame = 0; frame < 4; ++frame)
        {
            Step();
            coasting.push_back((BallX() - previous) * sign);
            EXPECT_GT(coasting.back(), 0.0f) << "drag " << drag << ", frame " << frame;
            previous = BallX();
        }
        EXPECT_LT(coasting[3], coasting[2]) << "drag " << drag;
        EXPECT_LT(coasting[2], coasting[1]) << "drag " << drag;

        ReleasePointer();
        Step(3);
        EXPECT_EQ(BallX(), previous) << "lifting the finger stops the ball at once";

        // The next drag starts with the velocity the last one left: a press and a still finger
        // still nudge the ball the old way.
        PressPointer(270.0f, 300.0f);
        Step();
        EXPECT_EQ(BallX(), previous);
        Step();
        EXPECT_GT((BallX() - previous) * sign, 0.0f) << "drag " << drag;
        ReleasePointer();
        Step();
    }
}

TEST_F(PlayerControllerTest, TheBallOnlySteersWhileInPlay)
{
    LoadLevel(StillLevel({3}));
    IngameManager::Instance()->GetGameObject().SetActive(false); // the level never starts
    PressPointer(270.0f, 300.0f);
    Step();
    MovePointer(400.0f, 300.0f);
    Step(5);
    EXPECT_EQ(Ball().PlayerState(), Player_Prepare);
    EXPECT_EQ(BallX(), 0.0f);
    EXPECT_EQ(BallY(), 0.0f) << "a ball that has not started does not jump";
}

TEST_F(PlayerControllerTest, AFallingBallDiesAFifthOfTheScreenBelowTheBottomEdge)
{
    StartEmptyLevel();
    std::vector<float> viewportY{BallViewport().y};
    ASSERT_TRUE(StepUntil(
        [&]
        {
            viewportY.push_back(BallViewport().y);
            return Ball().PlayerState() == Player_Died;
        },
        600));
    const size_t death = viewportY.size() - 1;
    ASSERT_GE(death, 2u);
    // The check in a frame sees where the last frame's step left the ball, and a dead ball
    // moves no more.
    EXPECT_LE(viewportY[death - 1], -0.2f);
    EXPECT_EQ(viewportY[death], viewportY[death - 1]);
    EXPECT_GT(viewportY[death - 2], -0.2f);
    EXPECT_EQ(Manager().IngameState(), Ingame_GameOver);
}

TEST_F(PlayerControllerTest, ABallAlreadyBelowTheScreenDiesOnlyFromItsSecondFallStep)
{
    StartEmptyLevel();
    // Lift the camera far above: the ball is out of view during its whole jump.
    Camera::Main()->GetTransform().SetPosition(Vector3(0.0f, 100.0f, -15.0f));
    float previousY = BallY();
    bool fell = false;
    for (int frame = 0; frame < 120 && !fell; ++frame)
    {
        Step();
        ASSERT_EQ(Ball().PlayerState(), Player_Living) << "frame " << frame;
        fell = BallY() < previousY;
        previousY = BallY();
    }
    ASSERT_TRUE(fell);
    Step();
    EXPECT_EQ(Ball().PlayerState(), Player_Died);
}

TEST_F(PlayerControllerTest, ARevivePutsTheBallUprightAtXZeroOnItsLastPlatformAndJumpsToTheNext)
{
    StartLevel(LevelWithAGap());
    ASSERT_TRUE(StepUntilLanding());
    ASSERT_FLOAT_EQ(Ball().TargetY(), 3.0f);
    PushBallAside();
    ASSERT_TRUE(StepUntil([&] { return Ball().PlayerState() == Player_Died; }));
    Transform& mesh = Ball().GetGameObject().FindChild("Mesh")->GetTransform();
    ASSERT_GT(AngleBetween(mesh.LocalRotation(), Quaternion::Identity()), 30.0f) << "it spun while falling";

    // What the ad orchestration does when a revive video has been watched.
    Manager().Revive();
    Manager().SetContinueGame();
    EXPECT_EQ(Ball().PlayerState(), Player_Living);
    EXPECT_EQ(BallX(), 0.0f);
    EXPECT_EQ(Ball().GetTransform().Position().z, 0.0f);
    // The jump's first step has run: from upright toward the 25 degree lean.
    const float e = EasyType::MatchedLerpType(LerpType::EaseOutCubic, FixedStep / 0.35f);
    EXPECT_NEAR(AngleBetween(mesh.LocalRotation(), Quaternion::Identity()), 25.0f * e, 0.05f);
    EXPECT_NEAR(BallY(), 3.0f + 5.0f * e, 1e-3f) << "from the last platform toward 2 above the next one";

    float highest = BallY();
    PushBallAside();
    ASSERT_TRUE(StepUntil(
        [&]
        {
            highest = std::max(highest, BallY());
            return Ball().PlayerState() == Player_Died;
        },
        600));
    EXPECT_NEAR(highest, 8.0f, 1e-3f);
    EXPECT_EQ(states, (std::vector<IngameState>{Ingame_Playing, Ingame_GameOver, Ingame_Revive, Ingame_Playing,
                                                Ingame_GameOver}));
}

TEST_F(PlayerControllerTest, CentreHitsClimbTheBounceSoundsAndAPlainLandingStartsThemAgain)
{
    StartLevel(StillLevel({4}));
    ASSERT_TRUE(StepUntil([&] { return Ball().PlayerState() == Player_CompletedLevel; }));
    // The top platform's centre is used up by the first landing on it, so the next one is plain.
    ASSERT_TRUE(StepUntil([&] { return audio.played.back() == "bounce_1"; }, 120));
    std::vector<std::string> bounces;
    for (const std::string& clip : audio.played)
    {
        if (clip.rfind("bounce_", 0) == 0)
        {
            bounces.push_back(clip);
        }
    }
    EXPECT_EQ(bounces, (std::vector<std::string>{"bounce_1", "bounce_2", "bounce_3", "bounce_4", "bounce_1"}));
}
