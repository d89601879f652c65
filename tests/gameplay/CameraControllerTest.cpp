#include "gameplay/CameraController.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlayerController.h"
#include "tests/support/LevelFixture.h"

using namespace Engine;
using namespace Lumora;

namespace
{

class CameraControllerTest : public LevelFixture
{
  protected:
    Transform& CameraTransform() const { return CameraController::Instance()->GetTransform(); }
    Vector3 CameraAt() const { return CameraTransform().Position(); }

    // The first platform at 3 stands at x = 0 as every first one does; the next ones stand far
    // to the right. After the first landing the ball is pushed far left, so it misses them all.
    void StartClimbThenMiss()
    {
        PlatformConfig::Fields g = StillGroup(3, 3, PlatformType::SQUARE, PlatformSize::SMALL);
        g.minXAxisDevitation = 5.0f;
        g.maxXAxisDevitation = 5.0f;
        DesignerData data = BaseData();
        data.levels.push_back(Level({g}));
        StartLevel(data);
    }
    void PushBallAside()
    {
        Ball().GetTransform().SetPosition(Vector3(-3.0f, Ball().GetTransform().Position().y, 0.0f));
    }
};

} // namespace

TEST_F(CameraControllerTest, TheCameraClimbsAfterHigherLandingsAndNeverMovesDown)
{
    StartClimbThenMiss();
    const float startY = CameraAt().y;
    const float above = startY; // measured on the first frame, when the ball stood at height 0
    float lowest = startY;
    float previous = startY;
    bool neverDown = true;
    StepUntil(
        [&]
        {
            const float y = CameraAt().y;
            neverDown = neverDown && y >= previous;
            previous = y;
            lowest = std::min(lowest, y);
            if (Ball().TargetY() == 3.0f && Ball().GetTransform().Position().x == 0.0f)
            {
                PushBallAside();
            }
            return Ball().PlayerState() == Player_Died;
        },
        1200);
    ASSERT_EQ(Ball().PlayerState(), Player_Died);
    EXPECT_TRUE(neverDown);
    EXPECT_EQ(lowest, startY);
    // It climbed to its distance above the landing, and no higher, then let the ball drop.
    EXPECT_LE(CameraAt().y, 3.0f + above + 1e-4f);
    EXPECT_GT(CameraAt().y, 3.0f + above - 0.1f);
}

TEST_F(CameraControllerTest, TheCameraDriftsTowardTheBallOnlyWhileClimbing)
{
    StartLevel(StillLevel({4}));
    ASSERT_TRUE(StepUntilLanding()); // on 3
    // Push the ball sideways: the climb after the landing pulls the camera after it.
    Ball().GetTransform().SetPosition(Vector3(1.0f, Ball().GetTransform().Position().y, 0.0f));
    Step(20);
    EXPECT_GT(CameraAt().x, 0.3f);
    EXPECT_EQ(CameraAt().z, -15.0f);
}

TEST_F(CameraControllerTest, TheCameraStaysWhileTheBallIsNotInPlay)
{
    // Before the level starts.
    LoadLevel(StillLevel({3}));
    IngameManager::Instance()->GetGameObject().SetActive(false);
    Step();
    ASSERT_EQ(Ball().PlayerState(), Player_Prepare);
    CameraTransform().SetPosition(CameraAt() - Vector3(0.0f, 3.0f, 0.0f)); // below where it would go
    const Vector3 before = CameraAt();
    Step(30);
    EXPECT_EQ(CameraAt(), before) << "before the start";

    // After the ball has died.
    StartClimbThenMiss();
    ASSERT_TRUE(StepUntilLanding());
    PushBallAside();
    ASSERT_TRUE(StepUntil([&] { return Ball().PlayerState() == Player_Died; }));
    CameraTransform().SetPosition(CameraAt() - Vector3(0.0f, 3.0f, 0.0f));
    const Vector3 afterDeath = CameraAt();
    Step(30);
    EXPECT_EQ(CameraAt(), afterDeath) << "after death";
}

TEST_F(CameraControllerTest, AfterTheLevelIsCompletedTheCameraStaysWhileTheBallBounces)
{
    StartLevel(StillLevel({3}));
    ASSERT_TRUE(StepUntil([&] { return Ball().PlayerState() == Player_CompletedLevel; }));
    const Vector3 atCompletion = CameraAt();
    float ballLowest = 100.0f;
    float ballHighest = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        Step();
        ballLowest = std::min(ballLowest, Ball().GetTransform().Position().y);
        ballHighest = std::max(ballHighest, Ball().GetTransform().Position().y);
        ASSERT_EQ(CameraAt(), atCompletion) << "frame " << frame;
    }
    EXPECT_GT(ballHighest - ballLowest, 3.0f) << "the ball kept bouncing";
}

TEST_F(CameraControllerTest, TheLandedPlatformSitsLowWithTheColumnAheadInViewAndTheOneLeftBehindOutOfIt)
{
    StartLevel(StillLevel({6}));
    const float above = CameraAt().y; // the ball stands at height 0 on the first frame
    ASSERT_TRUE(StepUntilLanding());
    const float landed = Ball().TargetY();
    ASSERT_GT(landed, 0.0f);
    ASSERT_TRUE(StepUntil([&] { return CameraAt().y > landed + above - 0.01f; }, 120));

    // Heights on the screen, 0 at the bottom edge and 1 at the top, of the column's middle line.
    auto screenHeight = [&](float y) { return Camera::Main()->WorldToViewportPoint(Vector3(0.0f, y, 0.0f)).y; };
    EXPECT_GT(screenHeight(landed), 0.1f) << "the ball's platform stays clear of the bottom edge";
    EXPECT_LT(screenHeight(landed), 0.2f) << "the ball stands in the lowest fifth of the screen";
    EXPECT_LT(screenHeight(landed + 6.0f), 0.8f) << "the next two platforms are in view";
    EXPECT_LT(screenHeight(landed - 3.0f), 0.0f)
        << "the place of the platform left behind is out of view, so it never vanishes in sight";
}
