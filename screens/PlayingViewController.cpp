/*
 * Shows the level number and a progress bar during play. OnShow slides both holders in from the
 * places where OnDisable left them. Progress arrives as platform counts, becomes a fraction, and
 * is then eased into the bar by a short routine.
 */
#include "screens/PlayingViewController.h"

#include "engine/RectTransform.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "gameplay/IngameManager.h"
#include "screens/ViewManager.h"

#include <string>

namespace Lumora
{

using namespace Engine;

float PlayingViewController::ProgressFraction(int currentPassedPlatform, int totalPlatform)
{
    if (totalPlatform <= 0)
    {
        return 0.0f;
    }
    // The cast comes before the division, as integers would give 0 until the last platform: 3 of
    // 12 gives 0.25.
    return static_cast<float>(currentPassedPlatform) / static_cast<float>(totalPlatform);
}

void PlayingViewController::OnShow()
{
    ViewManager* views = ViewManager::Instance();
    if (leftBarTrans != nullptr)
    {
        const Vector2 p = leftBarTrans->AnchoredPosition();
        views->MoveRect(*leftBarTrans, p, Vector2(5.0f, p.y), 0.5f);
    }
    if (currentLevelTxtTrans != nullptr)
    {
        const Vector2 p = currentLevelTxtTrans->AnchoredPosition();
        views->MoveRect(*currentLevelTxtTrans, p, Vector2(p.x, 0.0f), 0.5f);
    }
    if (currentLevelTxt != nullptr && IngameManager::Instance() != nullptr)
    {
        currentLevelTxt->SetText("LEVEL: " + std::to_string(IngameManager::Instance()->CurrentLevel()));
    }
}

// These are the starting points of the next entrance: the bar slides from x -60 to 5, the level
// text from y 60 to 0.
void PlayingViewController::OnDisable()
{
    if (leftBarTrans != nullptr)
    {
        leftBarTrans->SetAnchoredPosition(Vector2(-60.0f, leftBarTrans->AnchoredPosition().y));
    }
    if (currentLevelTxtTrans != nullptr)
    {
        currentLevelTxtTrans->SetAnchoredPosition(Vector2(currentLevelTxtTrans->AnchoredPosition().x, 60.0f));
    }
}

void PlayingViewController::UpdateLevelProgressUI(int currentPassedPlatform, int totalPlatform)
{
    StartCoroutine(CRUpdatingLevelProgress(ProgressFraction(currentPassedPlatform, totalPlatform)));
}

Routine PlayingViewController::CRUpdatingLevelProgress(float newAmount)
{
    if (levelProgressFilterImg == nullptr)
    {
        co_return;
    }
    // Starting from the fill now on screen avoids a jump: going from 0.25 to 0.5, the bar stands
    // at 0.375 after 0.05 seconds.
    const float currentAmount = levelProgressFilterImg->FillAmount();
    const float updatingTime = 0.1f;
    float t = 0.0f;
    while (t < updatingTime)
    {
        t += Time::DeltaTime();
        levelProgressFilterImg->SetFillAmount(Mathf::Lerp(currentAmount, newAmount, t / updatingTime));
        co_await WaitForNextFrame();
    }
}

} // namespace Lumora
