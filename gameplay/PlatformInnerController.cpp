/*
 * Recolours the mesh either at once or over a quarter of a second by a coroutine; both ways go
 * through the renderer's material, and the renderer is looked up on first use and then kept.
 */
#include "gameplay/PlatformInnerController.h"

#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"

namespace Lumora
{

using namespace Engine;

Renderer& PlatformInnerController::MeshRenderer()
{
    if (meshRenderer == nullptr)
    {
        meshRenderer = GetGameObject().GetComponent<Renderer>();
    }
    return *meshRenderer;
}

void PlatformInnerController::SetColor(const Color& newColor) { MeshRenderer().GetMaterial().SetColor(newColor); }

void PlatformInnerController::ChangeColor(const Color& newColor) { StartCoroutine(CRChangingColor(newColor)); }

void PlatformInnerController::MakeUnstartedColourFades(std::vector<Routine>& into, int count)
{
    for (int i = 0; i < count; ++i)
    {
        into.push_back(CRChangingColor(Color()));
    }
}

// Takes the colour by value, because a reference could dangle once the caller returns while the
// fade still runs.
Routine PlatformInnerController::CRChangingColor(Color newColor)
{
    Material& material = MeshRenderer().GetMaterial();
    const Color startColor = material.GetColor();
    const float fadingTime = 0.25f;
    float t = 0.0f;
    while (t < fadingTime)
    {
        // Time advances before the colour is set, so the last pass reaches a ratio of at least 1.
        t += Time::DeltaTime();
        material.SetColor(Color::Lerp(startColor, newColor, t / fadingTime));
        co_await WaitForNextFrame();
    }
}

} // namespace Lumora
