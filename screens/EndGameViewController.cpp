#include "screens/EndGameViewController.h"

#include "ads/AdManager.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RoutineWait.h"
#include "engine/Time.h"
#include "engine/UiText.h"
#include "engine/World.h"
#include "gameplay/GameTrace.h"
#include "gameplay/IngameManager.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/RewardCoinManager.h"
#include "services/ServicesManager.h"
#include "services/ShareManager.h"
#include "services/StoredSettingsKey.h"

#include <string>

using namespace Engine;
using namespace Lumora;

namespace
{
const Color Won(0.0f, 1.0f, 0.0f, 1.0f);
const Color Lost(1.0f, 0.0f, 0.0f, 1.0f);
constexpr float ShownButtonY = 150.0f;
constexpr float HiddenButtonY = -200.0f;

void SetY(RectTransform* rect, float y)
{
    if (rect != nullptr)
    {
        rect->SetAnchoredPosition(Vector2(rect->AnchoredPosition().x, y));
    }
}

void SetScale(RectTransform* rect, Vector3 scale)
{
    if (rect != nullptr)
    {
        rect->GetTransform().SetLocalScale(scale);
    }
}

void SlideToY(RectTransform* rect, float y)
{
    if (rect != nullptr)
    {
        const Vector2 p = rect->AnchoredPosition();
        ViewManager::Instance()->MoveRect(*rect, p, Vector2(p.x, y), 0.5f);
    }
}

void GrowIn(RectTransform* rect, float time)
{
    if (rect != nullptr)
    {
        ViewManager::Instance()->ScaleRect(*rect, Vector2(0.0f, 0.0f), Vector2(1.0f, 1.0f), time);
    }
}

CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }
} // namespace

void EndGameViewController::OnShow()
{
    const IngameState state = IngameManager::Instance()->IngameState();
    if (state == Ingame_CompletedLevel)
    {
        if (elements.levelResultTxt != nullptr)
        {
            elements.levelResultTxt->SetText("LEVEL COMPLETED !");
            elements.levelResultTxt->color = Won;
        }
        if (elements.playTxt != nullptr)
        {
            elements.playTxt->SetText("CONTINUE");
        }
    }
    else if (state == Ingame_GameOver)
    {
        if (elements.levelResultTxt != nullptr)
        {
            elements.levelResultTxt->SetText("LEVEL FAILED !");
            elements.levelResultTxt->color = Lost;
        }
        if (elements.playTxt != nullptr)
        {
            elements.playTxt->SetText("REPLAY");
        }
    }

    SlideToY(elements.topBarTrans, 0.0f);
    if (elements.levelResultTxt != nullptr)
    {
        GrowIn(elements.levelResultTxt->Rect(), 0.75f);
    }
    StartCoroutine(CRShowBottomBtns());

    // A completed level has already raised the stored level, so this names what play starts.
    if (elements.nextLevelTxt != nullptr)
    {
        const int level = StoredSettingsKey::SavedLevel(World::Current().Settings());
        elements.nextLevelTxt->SetText("NEXT LEVEL: " + std::to_string(level));
    }

    if (elements.midBarCanvasGroup != nullptr)
    {
        GameObject& midBar = elements.midBarCanvasGroup->GetGameObject();
        if (Coins().CollectedCoins() > 0)
        {
            midBar.SetActive(true);
            if (elements.doubleCoinsBtn != nullptr)
            {
                elements.doubleCoinsBtn->SetActive(ServicesManager::Instance()->AdManager()->IsRewardedVideoAdReady());
            }
            StartCoroutine(CRShowMidBar());
        }
        else
        {
            midBar.SetActive(false);
        }
    }
}

void EndGameViewController::Update()
{
    // Rewritten every frame, so a count under way is seen rolling.
    if (elements.totalCoinsTxt != nullptr)
    {
        elements.totalCoinsTxt->SetText(std::to_string(Coins().TotalCoins()));
    }
    if (elements.collectedCoinsTxt != nullptr)
    {
        elements.collectedCoinsTxt->SetText(std::to_string(Coins().CollectedCoins()));
    }
}

void EndGameViewController::OnDisable()
{
    SetY(elements.topBarTrans, 200.0f);
    if (elements.levelResultTxt != nullptr)
    {
        SetScale(elements.levelResultTxt->Rect(), Vector3::Zero());
    }
    if (elements.midBarCanvasGroup != nullptr)
    {
        elements.midBarCanvasGroup->alpha = 0.0f;
    }
    SetScale(elements.playBtnTrans, Vector3::Zero());
    SetY(elements.shareBtnTrans, HiddenButtonY);
    SetY(elements.characterBtnTrans, HiddenButtonY);
    SetY(elements.homeBtnTrans, HiddenButtonY);
}

Routine EndGameViewController::CRShowBottomBtns()
{
    GrowIn(elements.playBtnTrans, 0.5f);
    co_await WaitForSeconds(0.15f);
    SlideToY(elements.shareBtnTrans, ShownButtonY);
    co_await WaitForSeconds(0.15f);
    SlideToY(elements.characterBtnTrans, ShownButtonY);
    co_await WaitForSeconds(0.15f);
    SlideToY(elements.homeBtnTrans, ShownButtonY);
}

Routine EndGameViewController::CRShowMidBar()
{
    float t = 0.0f;
    const float fadingTime = 0.5f;
    do
    {
        t += Time::DeltaTime();
        elements.midBarCanvasGroup->alpha = Mathf::Lerp(0.0f, 1.0f, t / fadingTime);
        co_await WaitForNextFrame();
    } while (t < fadingTime);
}

void EndGameViewController::ClaimBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    if (elements.midBarCanvasGroup != nullptr)
    {
        elements.midBarCanvasGroup->GetGameObject().SetActive(false);
    }
    const int claimed = Coins().CollectedCoins();
    if (Lumora::GameTrace::Enabled())
    {
        Lumora::GameTrace::Emit("coins_claimed", {{"coins", claimed}});
    }
    ServicesManager::Instance()->RewardCoinManager()->RewardTotalCoins(claimed, 0.3f);
}

void EndGameViewController::DoubleCoinsBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    if (elements.doubleCoinsBtn != nullptr)
    {
        elements.doubleCoinsBtn->SetActive(false);
    }
    ServicesManager::Instance()->AdManager()->ShowRewardedVideoAd();
}

void EndGameViewController::PlayBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    ViewManager::Instance()->LoadScene("Ingame", 0.3f);
}

void EndGameViewController::ShareBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    ServicesManager::Instance()->ShareManager()->NativeShare();
}

void EndGameViewController::CharacterBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    ViewManager::Instance()->LoadScene("Character", 0.3f);
}

void EndGameViewController::HomeBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    ViewManager::Instance()->LoadScene("Home", 0.3f);
}
