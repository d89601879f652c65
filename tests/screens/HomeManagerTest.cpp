/*
 * Tests the home scene's behaviour: the frame rate it sets, the endlessly jumping ball, its spin
 * and the character look it wears. The tests watch the ball from outside, stepping frames and
 * reading its transform, and move the ground to show that jump height does not depend on where it
 * lands. The look is taken up in the scene's first frame, so catalogue and stored selection must
 * be ready before that step.
 */
#include "screens/HomeManager.h"

#include "characters/CharacterContainer.h"
#include "characters/CharacterController.h"
#include "engine/Collider.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Time.h"
#include "scenes/Layers.h"
#include "services/ServicesManager.h"
#include "services/StoredSettingsKey.h"
#include "tests/screens/HomeSceneFixture.h"

#include <algorithm>

using namespace Engine;
using namespace Lumora;

namespace
{

class HomeManagerTest : public HomeSceneFixture
{
  protected:
    // Looked up by name at each call, so after a scene is loaded again it finds the new ball and
    // not a stale one.
    Transform& Ball() { return world.ActiveScene().Roots()[FindRoot("Character")]->GetGameObject().GetTransform(); }
    Transform& Ground() { return world.ActiveScene().Roots()[FindRoot("Ground")]->GetGameObject().GetTransform(); }

    std::size_t FindRoot(const std::string& name)
    {
        const std::vector<Transform*>& roots = world.ActiveScene().Roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
        {
            if (roots[i]->GetGameObject().Name() == name)
            {
                return i;
            }
        }
        // Marks the test as failed but does not stop it. The caller goes on with the first root.
        ADD_FAILURE() << "no root " << name;
        return 0;
    }

    // The heights at which the ball turned from rising to falling, over `seconds`.
    std::vector<float> Peaks(float seconds)
    {
        // A peak is the last height before the first drop after a rise: 4.9, 5.0, 4.9 gives 5.0.
        std::vector<float> peaks;
        float previous = Ball().Position().y;
        // Not counted as rising at the start: a fall under way when the watch begins has no
        // peak in it.
        bool rising = false;
        const int frames = static_cast<int>(seconds / FixedStep);
        for (int i = 0; i < frames; ++i)
        {
            Step();
            const float y = Ball().Position().y;
            if (rising && y < previous)
            {
                peaks.push_back(previous);
            }
            // An equal height still counts as rising, so a flat top such as 4.9, 5.0, 5.0, 4.9 is
            // recorded once and not missed.
            rising = y >= previous;
            previous = y;
        }
        return peaks;
    }
};

TEST_F(HomeManagerTest, FirstFrameShowsTheHomeScreenAtSixtyFramesPerSecond)
{
    // Starts from another rate, so that the 60 read afterwards must have been set by the home
    // scene.
    Time::SetTargetFrameRate(30);
    EnterHome();
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    EXPECT_EQ(HomeManager::Instance()->GetGameObject().GetScene().Name(), "Home");
    EXPECT_TRUE(Home().GetGameObject().ActiveInHierarchy());
}

TEST_F(HomeManagerTest, EveryJumpPeaksAtHeightFiveWhereverTheBallLands)
{
    EnterHome();
    std::vector<float> peaks = Peaks(3.0f);
    // The ground is the only collider: the ball carries none of its own.
    std::vector<Collider*> colliders;
    Ball().GetGameObject().GetComponentsInChildren(colliders);
    EXPECT_TRUE(colliders.empty());

    // A higher ground, then a lower one.
    Ground().Translate(Vector3(0.0f, 1.5f, 0.0f));
    const std::vector<float> higher = Peaks(3.0f);
    // Down 3 from 1.5 above leaves the ground 1.5 below its first place.
    Ground().Translate(Vector3(0.0f, -3.0f, 0.0f));
    const std::vector<float> lower = Peaks(3.0f);

    // The counts are asserted first, because empty lists would pass the loop below. The lowest
    // ground makes each jump longer, so fewer peaks are asked of it in the same three seconds.
    ASSERT_GE(peaks.size(), 3u);
    ASSERT_GE(higher.size(), 3u);
    ASSERT_GE(lower.size(), 2u);
    peaks.insert(peaks.end(), higher.begin(), higher.end());
    peaks.insert(peaks.end(), lower.begin(), lower.end());
    for (float peak : peaks)
    {
        EXPECT_NEAR(peak, 5.0f, 1e-4f);
    }
}

TEST_F(HomeManagerTest, BallLandsOnTheGroundAndSpinsBackwardsAsItFalls)
{
    EnterHome();
    // Begins above the peak height of 5, so the first frame already replaces it.
    float lowest = 10.0f;
    for (int i = 0; i < 120; ++i)
    {
        Step();
        lowest = std::min(lowest, Ball().Position().y);
    }
    // Caught within a frame's fall of touching the ground top, never through it.
    EXPECT_LT(lowest, HomeSceneBuilder::GroundTop + HomeSceneBuilder::BallRadius + 0.05f);
    // The height is that of the ball's centre: it may dip below one radius over the ground for a
    // frame, but must not reach the ground top itself.
    EXPECT_GT(lowest, HomeSceneBuilder::GroundTop);

    // Falling: the model turns about its x axis, 200 degrees a second backwards.
    while (Ball().Position().y < 4.99f)
    {
        Step();
    }
    Step(2);
    const Transform& model = *Ball().GetChild(0);
    const Quaternion before = model.LocalRotation();
    Step();
    // Undoing the earlier rotation leaves just the turn made in this one frame.
    const Quaternion turn = Quaternion::Inverse(before) * model.LocalRotation();
    const Quaternion expected = Quaternion::AngleAxis(-200.0f * FixedStep, Vector3::Right());
    // The dot product of two unit quaternions is 1 or -1 when they are the same rotation, as q and
    // -q turn alike, hence the absolute value.
    EXPECT_NEAR(std::fabs(turn.x * expected.x + turn.y * expected.y + turn.z * expected.z + turn.w * expected.w), 1.0f,
                1e-5f);
}

TEST_F(HomeManagerTest, BallWearsTheSelectedCharacterOrTheFirstForAnUnknownNumber)
{
    // Only 1 is a valid number for the second of the two looks. 7 is past the end and -1 is before
    // the start, and both must fall back to look 0.
    for (int stored : {1, 7, -1})
    {
        SCOPED_TRACE(stored);
        LoadScene("Home");
        // Two looks in the catalogue, set before the scene's first frame.
        CharacterContainer* characters = ServicesManager::Instance()->CharacterContainer();
        std::vector<CharacterController*> looks;
        for (const char* name : {"First", "Second"})
        {
            GameObject* object = world.CreateGameObject(name);
            GameObject* modelObject = world.CreateGameObject("Model", &object->GetTransform());
            MeshFilter* filter = modelObject->AddComponent<MeshFilter>(content->CoinMesh());
            // Each look gets a material of its own while both share one mesh, so the material is
            // what tells which look the ball wears.
            MeshRenderer* renderer =
                modelObject->AddComponent<MeshRenderer>(std::make_shared<Material>("lit", std::string(name)));
            CharacterController* look = object->AddComponent<CharacterController>();
            look->SetCharacter(name, 0, {filter}, {renderer});
            looks.push_back(look);
        }
        characters->SetCharacterControls(looks);
        world.Settings().SetInt(StoredSettingsKey::SELECTED_CHARACTER_PPK, stored);
        Step();

        const CharacterController* expected = looks[stored == 1 ? 1 : 0];
        const GameObject& model = Ball().GetChild(0)->GetGameObject();
        EXPECT_EQ(model.GetComponent<MeshRenderer>()->SharedMaterial(), expected->GetMeshRender(0)->SharedMaterial());
        EXPECT_EQ(model.GetComponent<MeshFilter>()->SharedMesh(), content->CoinMesh());
    }
}

} // namespace
