#include "screens/CharacterViewController.h"

#include "characters/CharacterContainer.h"
#include "characters/CharacterController.h"
#include "engine/GameObject.h"
#include "engine/GridLayoutGroup.h"
#include "engine/RectTransform.h"
#include "engine/ScrollRect.h"
#include "engine/Time.h"
#include "engine/UiText.h"
#include "screens/CharacterItemController.h"
#include "screens/SceneName.h"
#include "screens/ScrollviewSnap.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"

#include <cstdint>
#include <string>

using namespace Engine;

namespace Lumora
{

namespace
{
// The coin service counts a charge over half a second after the unlock's pause; a count that is
// disturbed (another count running at the same time) is given up on after this much longer.
constexpr float ChargeCountTime = 0.5f;
constexpr float ChargeSpareTime = 0.5f;

CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }
// What the player owns (a charge or grant still rolling is already in it) and what the
// balance on screen reads.
int TotalCoins() { return Coins().TotalCoins(); }
int ShownTotalCoins() { return Coins().ShownTotalCoins(); }
} // namespace

void CharacterViewController::OnShow()
{
    // The balance is kept up every frame; set it now too, so the screen never opens on a stale one.
    e.totalCoinsTxt->SetText(std::to_string(ShownTotalCoins()));
    RectTransform& bar = *e.topBarTrans;
    const Vector2 now = bar.AnchoredPosition();
    ViewManager::Instance()->MoveRect(bar, now, Vector2(now.x, TopBarShownY), 0.5f);
    // The list would otherwise open wherever it was left, perhaps with the selected character
    // out of sight; the scene marks its character right after the screen is shown.
    bringSelectedIntoView = true;
}

void CharacterViewController::OnDisable()
{
    // Parked above the screen, so the next visit slides it down again.
    if (e.topBarTrans != nullptr)
    {
        e.topBarTrans->SetAnchoredPosition(Vector2(e.topBarTrans->AnchoredPosition().x, TopBarHiddenY));
    }
}

void CharacterViewController::Update()
{
    e.totalCoinsTxt->SetText(std::to_string(ShownTotalCoins()));
    if (chargeRunning && (ShownTotalCoins() == balanceAfterCharge || Time::GameTime() >= chargeDeadline))
    {
        chargeRunning = false;
        if (CharacterController* shown = currentCharControl.Get())
        {
            ShowButtonsFor(*shown);
        }
    }
}

void CharacterViewController::CreateCharacterItem(const std::string& charName)
{
    if (ItemOf(charName) != nullptr)
    {
        return;
    }
    RectTransform* content = e.characterItemScroll->Content();
    GameObject* clone =
        e.characterItemTemplate.Instantiate(Vector3::Zero(), Quaternion::Identity(), &content->GetTransform());
    clone->GetTransform().SetLocalPosition(Vector3::Zero());
    clone->GetTransform().SetLocalScale(Vector3::One());
    CharacterItemController* item = clone->GetComponent<CharacterItemController>();
    item->OnSetup(charName);
    dicCharacterItemControl.emplace_back(charName, RefTo(item));
    // The items are made in the frame the screen comes on, before its layout has run once; place
    // them now so that the first picture already shows them in their cells.
    if (GridLayoutGroup* grid = content->GetGameObject().GetComponent<GridLayoutGroup>())
    {
        grid->SetLayoutDirty();
    }
}

void CharacterViewController::HandleOnSelectCharacterItem(CharacterController* charControl)
{
    for (const auto& [name, ref] : dicCharacterItemControl)
    {
        CharacterItemController* item = ref.Get();
        if (item == nullptr)
        {
            continue;
        }
        if (name != charControl->CharacterName())
        {
            item->OnDeselect();
            continue;
        }
        item->OnSelect();
        currentCharControl = RefTo(charControl);
        ShowButtonsFor(*charControl);
        if (bringSelectedIntoView)
        {
            bringSelectedIntoView = false;
            if (ScrollviewSnap* snap = e.characterItemScroll->GetGameObject().GetComponent<ScrollviewSnap>())
            {
                // The list places its items in sibling order, so that is the item's place in it.
                snap->ShowItem(item->GetTransform().GetSiblingIndex());
            }
        }
    }
}

void CharacterViewController::ShowButtonsFor(const CharacterController& charControl)
{
    if (charControl.IsUnlocked())
    {
        e.selectBtn->SetActive(true);
        e.unlockBtn->SetActive(false);
    }
    else if (chargeRunning || TotalCoins() < charControl.CharacterPrice())
    {
        // A locked character the player cannot afford (or not yet know to afford) shows neither.
        e.unlockBtn->SetActive(false);
        e.selectBtn->SetActive(false);
    }
    else
    {
        e.unlockBtn->SetActive(true);
        e.unlockPriceTxt->SetText(std::to_string(charControl.CharacterPrice()));
        e.selectBtn->SetActive(false);
    }
}

void CharacterViewController::UnlockBtn()
{
    ViewManager::Instance()->PlayClickButtonSound();
    CharacterController* current = currentCharControl.Get();
    if (current == nullptr)
    {
        return;
    }
    current->Unlock();
    // The charge is stored at once; the buttons wait until the screen has counted down to it.
    balanceAfterCharge = TotalCoins();
    chargeRunning = true;
    chargeDeadline = Time::GameTime() + CharacterController::UnlockCoinsDelay + ChargeCountTime + ChargeSpareTime;

    e.unlockBtn->SetActive(false);
    e.selectBtn->SetActive(true);
    if (CharacterItemController* item = ItemOf(current->CharacterName()))
    {
        item->HandleLockPanel();
    }
}

void CharacterViewController::SelectBtn()
{
    ViewManager* views = ViewManager::Instance();
    views->PlayClickButtonSound();
    if (CharacterController* current = currentCharControl.Get())
    {
        ServicesManager::Instance()->CharacterContainer()->SetSelectedCharacterIndex(current->SequenceNumber());
    }
    views->LoadScene(SceneName::Home, 0.25f);
}

void CharacterViewController::BackBtn()
{
    ViewManager* views = ViewManager::Instance();
    views->PlayClickButtonSound();
    views->LoadScene(SceneName::Home, 0.25f);
}

CharacterItemController* CharacterViewController::ItemOf(const std::string& charName) const
{
    for (const auto& [name, ref] : dicCharacterItemControl)
    {
        if (name == charName && ref)
        {
            return ref.Get();
        }
    }
    return nullptr;
}

bool CharacterViewController::IsChargeRunning() const { return chargeRunning; }

} // namespace Lumora
