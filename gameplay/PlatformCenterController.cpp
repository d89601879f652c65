/*
 * Plays the centre's reaction to a landing and undoes it when the object is disabled.
 * HandleCollidePlayer switches the collider off, then starts a half-second routine that fades the
 * material and doubles the scale. OnDisable puts back all three, so the next use does not depend
 * on the fade having finished.
 */
#include "gameplay/PlatformCenterController.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "gameplay/EffectManager.h"

namespace Lumora
{

using namespace Engine;

// A renderer that was not set is looked up on first use and kept. The object must have one,
// because a reference is returned.
Renderer& PlatformCenterController::MeshRenderer()
{
    if (meshRenderer == nullptr)
    {
        meshRenderer = GetGameObject().GetComponent<Renderer>();
    }
    return *meshRenderer;
}

Collider& PlatformCenterController::MeshCollider()
{
    if (meshCollider == nullptr)
    {
        meshCollider = GetGameObject().GetComponent<Collider>();
    }
    return *meshCollider;
}

void PlatformCenterController::HandleCollidePlayer()
{
    // The ball's centre probe must not find this centre again during the splash.
    MeshCollider().SetEnabled(false);
    if (EffectManager* effects = EffectManager::Instance())
    {
        effects->PlayColorSplashEffect(GetTransform().Position());
    }
    StartCoroutine(CRFadingAndScale());
}

Routine PlatformCenterController::CRFadingAndScale()
{
    Material& material = MeshRenderer().GetMaterial();
    const Color startColor = material.GetColor();
    const Color endColor = startColor.WithAlpha(0.0f);
    const float fadingTime = 0.5f;
    float t = 0.0f;
    while (t < fadingTime)
    {
        // Time is added before p is worked out, so the last pass has p at 1 or above: frames of
        // 0.2 s give 0.4, 0.8 and 1.2.
        t += Time::DeltaTime();
        const float p = t / fadingTime;
        material.SetColor(Color::Lerp(startColor, endColor, p));
        GetTransform().SetLocalScale(Vector3::Lerp(Vector3::One(), Vector3(2.0f, 2.0f, 2.0f), p));
        co_await WaitForNextFrame();
    }
}

void PlatformCenterController::OnDisable()
{
    // Ready for the platform's next trip out of the pool: opaque, at scale 1 and hittable.
    MeshCollider().SetEnabled(true);
    Material& material = MeshRenderer().GetMaterial();
    // Resetting alpha is enough, since the fade ends on the start colour with alpha 0.
    material.SetColor(material.GetColor().WithAlpha(1.0f));
    GetTransform().SetLocalScale(Vector3::One());
}

} // namespace Lumora
