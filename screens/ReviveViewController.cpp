#include "screens/ReviveViewController.h"

#include "ads/AdManager.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "gameplay/IngameManager.h"
#include "screens/ViewManager.h"
#include "services/ServicesManager.h"

#include <sstream>

using namespace Engine;

namespace Lumora
{

namespace
{
bool StillReviving()
{
    const IngameManager* level = IngameManager::Instance();
    return level != nullptr && level->IngameState() == Ingame_Revive;
}

void SetScale(RectTransform* rect, Vector3 scale)
{
    if (rect != nullptr)
    {
        rect->GetTransform().SetLocalScale(scale);
    }
}
} // namespace

std::string ReviveViewController::FormatSeconds(float seconds)
{
    // The stream follows the program's number format; its shortest form drops a trailing ".0".
    std::ostringstream text;
    text << seconds;
    return text.str();
}

void ReviveViewController::OnShow()
{
    if (reviveSliderImg != nullptr)
    {
        reviveSliderImg->SetFillAmount(1.0f);
    }
    if (reviveCountTxt != nullptr)
    {
        reviveCountTxt->SetText(FormatSeconds(IngameManager::Instance()->ReviveWaitTime()));
    }
    StartCoroutine(CROnShow());
}

void ReviveViewController::OnDisable()
{
    SetScale(reviveSliderViewTrans, Vector3::Zero());
    SetScale(reviveBtnTrans, Vector3::Zero());
    SetScale(closeReviveViewBtnTrans, Vector3::Zero());
}

Routine ReviveViewController::CROnShow()
{
    ViewManager* views = ViewManager::Instance();
    if (reviveSliderViewTrans != nullptr)
    {
        views->ScaleRect(*reviveSliderViewTrans, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.5f);
    }
    co_await WaitForSeconds(0.5f);

    if (reviveBtnTrans != nullptr)
    {
        views->ScaleRect(*reviveBtnTrans, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.5f);
    }
    StartCoroutine(CRReviveCountDown());
    StartCoroutine(CRFillingReviveSlider());
    StartCoroutine(CRScaleReviveButton());
    co_await WaitForSeconds(1.0f);

    // The way out comes last, so the offer is seen before it can be dismissed.
    if (closeReviveViewBtnTrans != nullptr)
    {
        views->ScaleRect(*closeReviveViewBtnTrans, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), 0.5f);
    }
}

Routine ReviveViewController::CRReviveCountDown()
{
    float t = IngameManager::Instance()->ReviveWaitTime();
    const float decreaseAmount = 1.0f;
    while (t > 0.0f)
    {
        if (!StillReviving())
        {
            co_return; // revived or lost elsewhere: this screen has nothing more to say
        }
        t -= decreaseAmount;
        if (reviveCountTxt != nullptr)
        {
            // A wait time with a fraction steps below zero on its last second; the count stops at 0.
            reviveCountTxt->SetText(FormatSeconds(t > 0.0f ? t : 0.0f));
        }
        co_await WaitForSeconds(decreaseAmount);
    }
    // The last second may have ended the offer another way; the level is lost only once.
    if (StillReviving())
    {
        IngameManager::Instance()->GameOver();
    }
}

Routine ReviveViewController::CRFillingReviveSlider()
{
    float t = 0.0f;
    const float fillingTime = IngameManager::Instance()->ReviveWaitTime();
    while (t < fillingTime)
    {
        if (!StillReviving())
        {
            co_return;
        }
        t += Time::DeltaTime();
        if (reviveSliderImg != nullptr)
        {
            reviveSliderImg->SetFillAmount(Mathf::Lerp(1.0f, 0.0f, t / fillingTime));
        }
        co_await WaitForNextFrame();
    }
}

Routine ReviveViewController::CRScaleReviveButton()
{
    if (reviveBtnTrans == nullptr)
    {
        co_return;
    }
    const float time = 0.3f;
    const Vector3 startScale(1.0f, 1.0f, 0.0f);
    const Vector3 endScale(1.15f, 1.15f, 0.0f);
    reviveBtnTrans->GetTransform().SetLocalScale(startScale);
    while (reviveBtnTrans->GetGameObject().ActiveInHierarchy())
    {
        float t = 0.0f;
        while (t < time)
        {
            t += Time::DeltaTime();
            reviveBtnTrans->GetTransform().SetLocalScale(Vector3::Lerp(startScale, endScale, t / time));
            co_await WaitForNextFrame();
        }
        t = 0.0f;
        while (t < time)
        {
            t += Time::DeltaTime();
            reviveBtnTrans->GetTransform().SetLocalScale(Vector3::Lerp(endScale, startScale, t / time));
            co_await WaitForNextFrame();
        }
    }
}

void ReviveViewController::ReviveBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    // The answer comes back as a change of the level's state; the count keeps running meanwhile.
    ServicesManager::Instance()->AdManager()->ShowRewardedVideoAd();
}

void ReviveViewController::CloseReviveViewBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    IngameManager::Instance()->GameOver();
}

} // namespace Lumora
