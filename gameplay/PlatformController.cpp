/*
 * Carries a pooled platform through one trip: colours, an optional slide, coins, the dip on
 * landing, and the return with whatever is still attached. The timed parts are coroutines that
 * advance by frame time. The slide changes x and the dip changes y, each on a freshly read
 * position, so the two can run together. Place the platform before calling SetupPlatformData or
 * CreateCoin, because both measure from where it stands at that moment. Colour changes are passed
 * on to the inner part as well, so the renderer and the inner part must be set first.
 */
#include "gameplay/PlatformController.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "gameplay/EasyType.h"
#include "gameplay/EffectManager.h"
#include "gameplay/ItemController.h"
#include "gameplay/PlatformActionData.h"
#include "gameplay/PlatformColorsConfig.h"
#include "gameplay/PlatformInnerController.h"
#include "gameplay/PoolManager.h"
#include "gameplay/SpriteFader.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace Lumora
{

int PlatformController::MaxCoins(Lumora::PlatformSize size) { return size == Lumora::PlatformSize::SMALL ? 3 : 7; }

// Gives 0 without a renderer, which puts coins and landing circles at the platform's own position.
float PlatformController::BodyHeight() const
{
    return meshRenderer != nullptr ? meshRenderer->WorldBounds().size.y : 0.0f;
}

void PlatformController::SetupColor(const PlatformColorsConfig& colorsConfig)
{
    meshRenderer->GetMaterial().SetColor(colorsConfig.PlatformColor());
    platformInnerControl->SetColor(colorsConfig.PlatformInnerColor());
}

void PlatformController::SetupPlatformData(const PlatformActionData& data)
{
    const float r = Random::Value();
    // The frequency is the share of draws that may slide: at 0.3 a draw of 0.25 goes on and one of
    // 0.31 stands still.
    if (r > data.MovingPlatformFrequency())
    {
        return;
    }
    // The sign of a distance does not matter. From x = 1, distances of -2 and 3 give corners at -1
    // and 4 and a span of 5.
    const float x = GetTransform().Position().x;
    const float leftCorner = x - std::fabs(data.MovingLeftDistance());
    const float rightCorner = x + std::fabs(data.MovingRightDistance());
    const float span = rightCorner - leftCorner;
    // A slide needs room and a positive speed; anything else would give legs of zero, infinite
    // or undefined length, so such a platform simply stands still. The leg itself must last a
    // while too: an endless speed gives legs of zero seconds, which would shuttle forever
    // within one frame.
    const float movingTime = span / data.MovingSpeed();
    // The comparisons are written as negations so that a NaN, which fails every comparison, is
    // turned away too.
    if (!(span > 0.0f) || !(data.MovingSpeed() > 0.0f) || !(movingTime > 0.0f) || !std::isfinite(movingTime))
    {
        return;
    }
    StartCoroutine(CRMoving(leftCorner, rightCorner, data.MovingSpeed(), data.LerpType()));
}

Routine PlatformController::CRMoving(float leftCorner, float rightCorner, float movingSpeed, LerpType lerpType)
{
    isMoving = true;
    const float movingTime = (rightCorner - leftCorner) / movingSpeed;
    const float r = Random::Value();
    const float x0 = GetTransform().Position().x;
    const bool firstToLeft = r <= 0.5f;
    const float firstCorner = firstToLeft ? leftCorner : rightCorner;
    // The first leg is a part of a full one, which keeps the average speed the same. With corners
    // -1 and 4 and speed 2.5 a full leg lasts 2 s; from x0 = 1 the way left takes 2 * 2 / 5 = 0.8
    // s and the way right 1.2 s.
    const float firstDuration = firstToLeft ? movingTime * (x0 - leftCorner) / (rightCorner - leftCorner)
                                            : movingTime * (rightCorner - x0) / (rightCorner - leftCorner);

    float from = x0;
    float to = firstCorner;
    // A platform already at its chosen corner, as with a left distance of 0, gets a first leg of 0
    // s and sets off on the full leg within the same frame.
    float duration = std::max(0.0f, firstDuration);
    while (true)
    {
        float t = 0.0f;
        while (t < duration)
        {
            t += Time::DeltaTime();
            const float e = EasyType::MatchedLerpType(lerpType, t / duration);
            Vector3 p = GetTransform().Position();
            p.x = Mathf::Lerp(from, to, e);
            GetTransform().SetPosition(p);
            co_await WaitForNextFrame();
        }
        // Deactivation is tested on arrival at the first corner, so on every second leg.
        if (to == firstCorner && !GetGameObject().ActiveInHierarchy())
        {
            break;
        }
        // Shuttle between the corners; every later leg is a full one, so it always waits.
        from = to;
        to = (to == leftCorner) ? rightCorner : leftCorner;
        duration = movingTime;
    }
    isMoving = false;
}

void PlatformController::CreateCoin(int coinNumber)
{
    // A request for 10 coins puts 3 on a small platform and 7 on another size; zero or a negative
    // number puts none.
    const int n = std::min(coinNumber, MaxCoins(platformSize));
    if (n < 1)
    {
        return;
    }
    PoolManager* pool = PoolManager::Instance();
    Transform& self = GetTransform();
    const Vector3 p0 = self.Position() + self.Up() * (BodyHeight() / 1.5f);
    for (int i = 0; i < n; ++i)
    {
        ItemController* coin = pool->GetCoinControl();
        // When the pool gives no coin, the row ends here and the coins already placed stay.
        if (coin == nullptr)
        {
            return;
        }
        Transform& coinTransform = coin->GetTransform();
        // The row starts above the platform's position and runs along its right axis: coins 0, 1
        // and 2 sit at 0, 0.65 and 1.3. Parenting comes after placing, and from then on the coin
        // travels with the platform's slide and dip.
        coinTransform.SetPosition(p0 + self.Right() * (0.65f * static_cast<float>(i)));
        coin->GetGameObject().SetActive(true);
        coinTransform.SetParent(&self, true);
    }
}

void PlatformController::Bounce()
{
    Transform& self = GetTransform();
    if (EffectManager* effects = EffectManager::Instance())
    {
        effects->PlayCircleFadeEffect(self.Position() + self.Up() * (BodyHeight() / 2.0f), self);
    }
    StartCoroutine(CRBouncing());
}

// Goes down 0.4 in 0.1 s and back up in another 0.1 s. Both ends come from the height read when
// the routine starts, so the platform must be at its resting height by then.
Routine PlatformController::CRBouncing()
{
    const float bouncingTime = 0.1f;
    const float startY = GetTransform().Position().y;
    const float endY = startY - 0.4f;
    float t = 0.0f;
    while (t < bouncingTime)
    {
        t += Time::DeltaTime();
        Vector3 p = GetTransform().Position();
        p.y = Mathf::Lerp(startY, endY, EasyType::MatchedLerpType(LerpType::Liner, t / bouncingTime));
        GetTransform().SetPosition(p);
        co_await WaitForNextFrame();
    }
    // The rise gets its own full 0.1 s; any time the dip ran over is dropped.
    t = 0.0f;
    while (t < bouncingTime)
    {
        t += Time::DeltaTime();
        Vector3 p = GetTransform().Position();
        p.y = Mathf::Lerp(endY, startY, EasyType::MatchedLerpType(LerpType::Liner, t / bouncingTime));
        GetTransform().SetPosition(p);
        co_await WaitForNextFrame();
    }
}

void PlatformController::ChangeColor(const PlatformColorsConfig& colorsConfig)
{
    StartCoroutine(CRChangingColor(colorsConfig.PlatformColor()));
    platformInnerControl->ChangeColor(colorsConfig.PlatformInnerColor());
}

void PlatformController::MakeUnstartedColourFades(std::vector<Routine>& into, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The colour is a filler, since these routines are not meant to run. The list grows by
        // count here, and the inner part is then asked for the same count.
        into.push_back(CRChangingColor(Color()));
    }
    platformInnerControl->MakeUnstartedColourFades(into, count);
}

// The colour is taken by value, so the coroutine frame holds its own copy across the waits. The
// fade starts from the material's colour at that moment, so a change that arrives mid-fade goes on
// from the shade on show.
Routine PlatformController::CRChangingColor(Color newColor)
{
    Material& material = meshRenderer->GetMaterial();
    const Color startColor = material.GetColor();
    const float fadingTime = 0.15f;
    float t = 0.0f;
    while (t < fadingTime)
    {
        t += Time::DeltaTime();
        material.SetColor(Color::Lerp(startColor, newColor, t / fadingTime));
        co_await WaitForNextFrame();
    }
}

void PlatformController::DisableObject()
{
    // Coins and landing circles detach themselves, so walk the children from the back.
    Transform& self = GetTransform();
    for (int i = self.ChildCount() - 1; i >= 0; --i)
    {
        GameObject& child = self.GetChild(i)->GetGameObject();
        // Children that are already inactive are left attached and untouched.
        if (child.ActiveSelf())
        {
            if (ItemController* coin = child.GetComponent<ItemController>())
            {
                coin->DisableObject();
            }
            else if (SpriteFader* circle = child.GetComponent<SpriteFader>())
            {
                circle->FinishFade();
            }
        }
    }
    // Cleared here because the slide clears the flag itself only at its first corner, and the
    // platform must not report a slide after it has left play.
    isMoving = false;
    GetGameObject().SetActive(false);
}

} // namespace Lumora
