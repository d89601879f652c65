#pragma once

#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "screens/ViewController.h"

#include <string>
#include <utility>
#include <vector>

namespace Engine
{
class GameObject;
class RectTransform;
class ScrollRect;
class UiText;
} // namespace Engine

namespace Lumora
{

class CharacterController;
class CharacterItemController;

// The character screen: the coin balance in a top bar, a list with one item per character, and
// for the character being shown either an unlock button with its price (when the balance covers
// it), a select button (when it is unlocked), or neither.
class CharacterViewController : public ViewController
{
  public:
    struct Elements
    {
        Engine::RectTransform* topBarTrans = nullptr;
        Engine::UiText* totalCoinsTxt = nullptr;
        Engine::ScrollRect* characterItemScroll = nullptr;
        Engine::GameObject* unlockBtn = nullptr;
        Engine::UiText* unlockPriceTxt = nullptr;
        Engine::GameObject* selectBtn = nullptr;
        // One list item, carrying a CharacterItemController.
        Engine::Prefab characterItemTemplate;
    };
    void SetElements(const Elements& elements) { e = elements; }

    void OnShow() override;
    // Adds the list item of that character, once per name.
    void CreateCharacterItem(const std::string& charName);
    // Marks the character's item and shows the button that fits it.
    void HandleOnSelectCharacterItem(CharacterController* charControl);

    void UnlockBtn();
    void SelectBtn();
    void BackBtn();

    // The item of that character, or null.
    CharacterItemController* ItemOf(const std::string& charName) const;
    int ItemCount() const { return static_cast<int>(dicCharacterItemControl.size()); }
    CharacterController* CurrentCharControl() const { return currentCharControl.Get(); }
    // An unlock's price is still being counted off the balance.
    bool IsChargeRunning() const;

    static constexpr float TopBarShownY = 0.0f;
    static constexpr float TopBarHiddenY = 150.0f;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void ShowButtonsFor(const CharacterController& charControl);

    Elements e;
    // In the order the items were added; a handful of characters, so a list beats a map.
    std::vector<std::pair<std::string, Engine::Ref<CharacterItemController>>> dicCharacterItemControl;
    Engine::Ref<CharacterController> currentCharControl;
    // While an unlock's price is being counted off, the balance on screen is not yet what the
    // player has left, so no further unlock is offered until the count has landed.
    bool chargeRunning = false;
    // Set when the screen is shown: the next character marked is brought into the list's middle.
    bool bringSelectedIntoView = false;
    int balanceAfterCharge = 0;
    double chargeDeadline = 0.0;
};

} // namespace Lumora
