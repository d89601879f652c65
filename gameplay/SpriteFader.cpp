/*
 * Plays one fade per StartFade: a coroutine grows the sprite while its alpha falls to zero, then
 * calls the same clean-up that can also end the fade early. That clean-up leaves the object
 * inactive and without a parent.
 */
#include "gameplay/SpriteFader.h"

#include "engine/GameObject.h"
#include "engine/RoutineWait.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace Lumora
{

using namespace Engine;

void SpriteFader::StartFade()
{
    if (spriteRenderer == nullptr)
    {
        spriteRenderer = GetGameObject().GetComponent<SpriteRenderer>();
    }
    GetTransform().SetEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    StartCoroutine(CRFadingAndScale());
}

Routine SpriteFader::CRFadingAndScale()
{
    // A circle cut off in mid-fade (its platform was recycled) would otherwise start its next
    // fade half transparent; every fade starts from the circle's full colour.
    if (!hasFullColor)
    {
        fullColor = spriteRenderer->GetColor();
        hasFullColor = true;
    }
    const Color startColor = fullColor;
    const Color endColor = startColor.WithAlpha(0.0f);
    const float fadingTime = 0.75f;
    float t = 0.0f;
    while (t < fadingTime)
    {
        t += Time::DeltaTime();
        const float p = t / fadingTime;
        spriteRenderer->SetColor(Color::Lerp(startColor, endColor, p));
        // Halfway, at 0.375 s, p is 0.5: the scale is 0.75 and half the starting alpha is left.
        GetTransform().SetLocalScale(Vector3::Lerp(Vector3::Zero(), Vector3(1.5f, 1.5f, 1.5f), p));
        co_await WaitForNextFrame();
    }
    FinishFade();
}

void SpriteFader::FinishFade()
{
    // Stopped first, so an interrupted fade cannot overwrite the scale and colour reset below.
    StopAllCoroutines();
    GetTransform().SetLocalScale(Vector3::Zero());
    // Before a first fade no colour has been remembered, and the sprite's own is left alone.
    if (spriteRenderer != nullptr && hasFullColor)
    {
        spriteRenderer->SetColor(fullColor);
    }
    GetTransform().SetParent(nullptr, true);
    GetGameObject().SetActive(false);
}

} // namespace Lumora
