/*
 * Places pooled platforms by hand in an otherwise empty level and checks what each carries or
 * does: coins, landing circles, slides, colours and the centre piece. A platform is taken from the
 * pool, positioned, activated, exercised and often disabled again, which returns it to the pool.
 * Much of the checking concerns that return, because the next request can hand out the same object
 * and nothing from its last trip may remain on it.
 */
#include "gameplay/PlatformController.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/SpriteRenderer.h"
#include "gameplay/EffectManager.h"
#include "gameplay/ItemController.h"
#include "gameplay/PlatformActionData.h"
#include "gameplay/PlatformCenterController.h"
#include "gameplay/PoolManager.h"
#include "gameplay/SpriteFader.h"
#include "services/StoredSettingsKey.h"
#include "tests/support/LevelFixture.h"

#include <cmath>
#include <limits>

using namespace Engine;
using namespace Lumora;

namespace
{

class PlatformControllerTest : public LevelFixture
{
  protected:
    // A level with nothing placed, so the test places platforms itself, well above the recycler.
    void SetUp() override
    {
        world.Settings().SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 5000);
        // The settings must hold the level number before the start. No record serves level 5000,
        // so the three-platform group places nothing.
        StartLevel(StillLevel({3}));
    }

    PlatformController* Place(PlatformSize size, float x, PlatformType type = PlatformType::HEXAGON)
    {
        PlatformController* p = Pool().GetPlatformControl(type, size);
        p->GetTransform().SetPosition(Vector3(x, 20.0f, 0.0f));
        // Activation takes the platform out of the pool's free set. Left inactive, it could be
        // handed out again by the next request for the same type and size.
        p->GetGameObject().SetActive(true);
        return p;
    }

    static PlatformActionData Slide(float left, float right, float speed, LerpType lerp = LerpType::Liner)
    {
        PlatformActionData a;
        // A frequency of 1 takes chance out of whether the platform moves, leaving only the first
        // direction to the draw.
        a.SetMovingPlatformFrequency(1.0f);
        a.SetMovingLeftDistance(left);
        a.SetMovingRightDistance(right);
        a.SetMovingSpeed(speed);
        a.SetLerpType(lerp);
        return a;
    }

    static float X(const PlatformController* p) { return p->GetTransform().Position().x; }

    // Looks at direct children only and skips inactive ones, so coins already given back do not
    // count. The result keeps child order, which the row test relies on to match coin i with its
    // position.
    static std::vector<ItemController*> CoinsOn(const PlatformController* p)
    {
        std::vector<ItemController*> coins;
        const Transform& t = p->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i)
        {
            GameObject& child = t.GetChild(i)->GetGameObject();
            if (ItemController* coin = child.GetComponent<ItemController>(); coin != nullptr && child.ActiveSelf())
            {
                coins.push_back(coin);
            }
        }
        return coins;
    }

    static Material& BodyMaterial(PlatformController* p)
    {
        return p->GetGameObject().GetComponent<Renderer>()->GetMaterial();
    }
    static Material& InnerMaterial(PlatformController* p)
    {
        return p->GetGameObject().FindChild("Inner")->GetComponent<Renderer>()->GetMaterial();
    }
};

} // namespace

TEST_F(PlatformControllerTest, CoinsAreCappedBySizeAndStandInARowAboveThePlatform)
{
    struct Case
    {
        PlatformSize size;
        int asked;
        int placed;
    };
    // The cap is 3 on a small platform and 7 on the two larger sizes. Requests below it are met
    // exactly, and zero or a negative number places nothing.
    const Case cases[] = {{PlatformSize::SMALL, 5, 3}, {PlatformSize::SMALL, 2, 2}, {PlatformSize::NORMAL, 9, 7},
                          {PlatformSize::BIG, 9, 7},   {PlatformSize::BIG, 7, 7},   {PlatformSize::BIG, 0, 0},
                          {PlatformSize::SMALL, -3, 0}};
    float x = -6.0f;
    for (const Case& c : cases)
    {
        // Earlier platforms stay active, so each case gets another one; stepping x by 2 from -6
        // puts the seventh at 6.
        PlatformController* p = Place(c.size, x);
        x += 2.0f;
        p->CreateCoin(c.asked);
        const std::vector<ItemController*> coins = CoinsOn(p);
        ASSERT_EQ(static_cast<int>(coins.size()), c.placed) << "asked for " << c.asked;
        const Vector3 base = p->GetTransform().Position();
        for (size_t i = 0; i < coins.size(); ++i)
        {
            const Vector3 at = coins[i]->GetTransform().Position();
            // The row starts at the platform's own x and grows to the right: coin 2 stands at
            // base.x + 1.3.
            EXPECT_NEAR(at.x, base.x + 0.65f * static_cast<float>(i), 1e-4f) << "coin " << i;
            EXPECT_NEAR(at.y, base.y + 0.5f / 1.5f, 1e-3f) << "coin " << i;
            EXPECT_TRUE(coins[i]->GetGameObject().ActiveInHierarchy());
        }
    }
}

TEST_F(PlatformControllerTest, RecyclingAPlatformSendsItsCoinsBackToThePool)
{
    PlatformController* p = Place(PlatformSize::BIG, 0.0f);
    p->CreateCoin(4);
    const std::vector<ItemController*> coins = CoinsOn(p);
    ASSERT_EQ(coins.size(), 4u);
    p->DisableObject();
    EXPECT_FALSE(p->GetGameObject().ActiveSelf());
    for (ItemController* coin : coins)
    {
        EXPECT_FALSE(coin->GetGameObject().ActiveSelf());
        EXPECT_EQ(coin->GetTransform().Parent(), nullptr);
    }
    // The first coin returned is the first one offered again, and the list staying at 4 shows that
    // no clone was made for the request.
    EXPECT_EQ(Pool().GetCoinControl(), coins.front());
    EXPECT_EQ(Pool().ListCoinControl().size(), 4u);
}

TEST_F(PlatformControllerTest, ALandingCircleCutOffByRecyclingIsFreedAndComesBackWhole)
{
    PlatformController* p = Place(PlatformSize::BIG, 0.0f);
    p->Bounce();
    ASSERT_FALSE(Effects().ListCircleFade().empty());
    SpriteFader* circle = Effects().ListCircleFade().back();
    SpriteRenderer* sprite = circle->GetGameObject().GetComponent<SpriteRenderer>();
    // Taken right after the bounce, when the fade has already made its first step, so this alpha
    // is a little below the full one. That is why the reset colour is later expected to be greater
    // than it, not equal.
    const Color firstStep = sprite->GetColor();
    Step(10); // part way through its fade
    const Color midFade = sprite->GetColor();
    ASSERT_LT(midFade.a, firstStep.a);
    ASSERT_EQ(circle->GetTransform().Parent(), &p->GetTransform());

    p->DisableObject();
    EXPECT_FALSE(circle->GetGameObject().ActiveSelf());
    EXPECT_EQ(circle->GetTransform().Parent(), nullptr);
    EXPECT_GT(sprite->GetColor().a, firstStep.a);
    // Recycling must undo the scale as well as the colour, because the interrupted routine no
    // longer runs to do it.
    EXPECT_EQ(circle->GetTransform().LocalScale(), Vector3::Zero());

    // The platform's next trip does not bring a frozen circle with it, and the circle is free.
    p->GetGameObject().SetActive(true);
    EXPECT_FALSE(circle->GetGameObject().ActiveInHierarchy());
    const size_t circles = Effects().ListCircleFade().size();
    p->Bounce();
    // An unchanged count means the second bounce reused a free circle instead of cloning; the
    // colour check then shows that it was this one.
    EXPECT_EQ(Effects().ListCircleFade().size(), circles);
    EXPECT_EQ(sprite->GetColor(), firstStep); // a fresh fade from the full colour
}

TEST_F(PlatformControllerTest, AZeroLengthFirstLegStartsTheNextLegInTheSameFrame)
{
    // Placed on one of its corners, a platform whose draw picks that corner has nothing to do on
    // its first leg; either way it must already be on its way to the other corner.
    for (const float side : {1.0f, -1.0f})
    {
        // The first corner is drawn, so several platforms are tried to make it likely that both
        // draws come up.
        for (int i = 0; i < 8; ++i)
        {
            PlatformController* p = Place(PlatformSize::SMALL, 0.0f);
            p->SetupPlatformData(side > 0.0f ? Slide(0.0f, 2.0f, 1.0f) : Slide(2.0f, 0.0f, 1.0f));
            ASSERT_TRUE(p->IsMoving());
            // The remaining leg is 2 long at speed 1 and so lasts 2 s; one linear step covers 2 *
            // FixedStep / 2. Multiplying by side folds the leftward case onto the rightward one. A
            // frame lost on the empty leg would leave X at 0.
            EXPECT_NEAR(X(p) * side, 2.0f * FixedStep / 2.0f, 1e-5f) << "side " << side << ", platform " << i;
            p->DisableObject();
        }
    }
}

TEST_F(PlatformControllerTest, ASlideShuttlesBetweenItsCornersWithoutEverLeavingThem)
{
    // Elastic curves swing past their end values, so they test that the position is held to the
    // corridor; the linear and quadratic ones give the plain case.
    const LerpType curves[] = {LerpType::Liner, LerpType::EaseOutQuad, LerpType::EaseInElastic,
                               LerpType::EaseOutElastic, LerpType::EaseInOutElastic};
    for (const LerpType curve : curves)
    {
        // A left distance given as negative counts as its size: the corridor is [-2, 0.5].
        PlatformController* p = Place(PlatformSize::SMALL, 0.0f);
        // The corridor is 2.5 wide and the speed 2.5, so a full leg takes 1 s.
        p->SetupPlatformData(Slide(-2.0f, 0.5f, 2.5f, curve));
        ASSERT_TRUE(p->IsMoving());
        float lowest = X(p);
        float highest = X(p);
        for (int frame = 0; frame < 300; ++frame)
        {
            Step();
            ASSERT_GE(X(p), -2.0f - 1e-4f) << "curve " << static_cast<int>(curve) << ", frame " << frame;
            ASSERT_LE(X(p), 0.5f + 1e-4f) << "curve " << static_cast<int>(curve) << ", frame " << frame;
            lowest = std::min(lowest, X(p));
            highest = std::max(highest, X(p));
            EXPECT_EQ(p->GetTransform().Position().y, 20.0f);
        }
        // Staying inside is not enough, as a platform that never moved would pass that; it must
        // also come within 0.05 of both corners.
        EXPECT_LT(lowest, -1.95f) << "curve " << static_cast<int>(curve);
        EXPECT_GT(highest, 0.45f) << "curve " << static_cast<int>(curve);
        p->DisableObject();
        EXPECT_FALSE(p->IsMoving());
    }
}

TEST_F(PlatformControllerTest, ASlideWithoutRoomOrSpeedStandsStill)
{
    // NaN fails every ordered comparison, so a test such as "speed <= 0" does not catch it, and
    // infinity passes as a positive number. Both therefore need cases of their own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        PlatformActionData data;
    };
    const Case cases[] = {
        {"no distance", Slide(0.0f, 0.0f, 1.0f)},     {"zero speed", Slide(0.5f, 0.5f, 0.0f)},
        {"negative speed", Slide(0.5f, 0.5f, -1.0f)}, {"NaN distance", Slide(nan, 0.5f, 1.0f)},
        {"NaN speed", Slide(0.5f, 0.5f, nan)},        {"endless distance", Slide(inf, 0.5f, 1.0f)},
        {"endless speed", Slide(0.5f, 0.5f, inf)},
    };
    for (const Case& c : cases)
    {
        PlatformController* p = Place(PlatformSize::SMALL, 1.0f);
        p->SetupPlatformData(c.data);
        // The frames give a slide that starts late the chance to show. Standing at x = 1 rather
        // than 0 also reveals a jump to the origin.
        Step(30);
        EXPECT_FALSE(p->IsMoving()) << c.what;
        EXPECT_EQ(X(p), 1.0f) << c.what;
        p->DisableObject();
    }
}

TEST_F(PlatformControllerTest, AFrequencyOfZeroStandsStillAndTheSlideStopsWithThePlatform)
{
    PlatformActionData still = Slide(1.0f, 1.0f, 1.0f);
    // Distance and speed are valid here, so only the frequency can keep the platform still. The
    // repeats guard against a draw that lets one through now and then.
    still.SetMovingPlatformFrequency(0.0f);
    for (int i = 0; i < 20; ++i)
    {
        PlatformController* p = Place(PlatformSize::SMALL, 0.0f);
        p->SetupPlatformData(still);
        EXPECT_FALSE(p->IsMoving());
        p->DisableObject();
    }

    PlatformController* p = Place(PlatformSize::SMALL, 0.0f);
    p->SetupPlatformData(Slide(1.0f, 1.0f, 1.0f));
    Step(10);
    p->DisableObject();
    const float x = X(p);
    // Handed out again, it stands still unless told to slide.
    ASSERT_EQ(Place(PlatformSize::SMALL, x), p);
    Step(10);
    EXPECT_FALSE(p->IsMoving());
    EXPECT_EQ(X(p), x);
}

TEST_F(PlatformControllerTest, ColoursBelongToEachPlatformAndCrossFade)
{
    PlatformController* a = Place(PlatformSize::NORMAL, -2.0f);
    PlatformController* b = Place(PlatformSize::NORMAL, 2.0f);
    const std::vector<PlatformColorsConfig> pairs = TwoPairs();
    a->SetupColor(pairs[0]);
    b->SetupColor(pairs[1]);
    // Read only after both platforms are set up: with a shared material, the second call would
    // have overwritten the first platform's colours.
    EXPECT_EQ(BodyMaterial(a).GetColor(), pairs[0].PlatformColor());
    EXPECT_EQ(InnerMaterial(a).GetColor(), pairs[0].PlatformInnerColor());
    EXPECT_EQ(BodyMaterial(b).GetColor(), pairs[1].PlatformColor());

    a->ChangeColor(pairs[1]);
    StepSeconds(0.15f);
    EXPECT_EQ(BodyMaterial(a).GetColor(), pairs[1].PlatformColor()) << "the body fades in 0.15 s";
    EXPECT_FALSE(InnerMaterial(a).GetColor() == pairs[1].PlatformInnerColor()) << "the inner part takes 0.25 s";
    // Brings the total to 0.15 + 0.1 = 0.25 s, the end of the inner fade.
    StepSeconds(0.1f);
    EXPECT_EQ(InnerMaterial(a).GetColor(), pairs[1].PlatformInnerColor());
}

TEST_F(PlatformControllerTest, AUsedCentreIsWholeAgainWhenThePlatformComesBackFromThePool)
{
    PlatformController* p = Place(PlatformSize::BIG, 0.0f);
    // These references stay valid across the recycling because the platform is only deactivated
    // and later handed out again.
    GameObject& centre = *p->GetGameObject().FindChild("Center");
    Material& centreMaterial = centre.FindChild("Model")->GetComponent<Renderer>()->GetMaterial();
    Collider& collider = *centre.GetComponent<Collider>();

    centre.GetComponent<PlatformCenterController>()->HandleCollidePlayer();
    EXPECT_FALSE(collider.Enabled()) << "a centre is hit once";
    // Long enough for the hit effect to finish, leaving the centre fully transparent and at twice
    // its size.
    StepSeconds(0.5f);
    EXPECT_NEAR(centreMaterial.GetColor().a, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.GetTransform().LocalScale().x, 2.0f, 1e-5f);

    p->DisableObject();
    ASSERT_EQ(Place(PlatformSize::BIG, 0.0f), p);
    // No frame is stepped after the platform returns, so collider, alpha and scale must already be
    // restored by then, not fade back during play.
    EXPECT_TRUE(collider.Enabled());
    EXPECT_EQ(centreMaterial.GetColor().a, 1.0f);
    EXPECT_EQ(centre.GetTransform().LocalScale(), Vector3::One());
}
