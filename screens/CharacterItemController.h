#pragma once

#include "engine/Behaviour.h"

#include <string>

namespace Engine
{
class RectTransform;
class UiImage;
} // namespace Engine

namespace Lumora
{

// One item of the character list: the character's picture in a round frame, under a dark cover
// while the character is locked. Tapping it shows that character.
class CharacterItemController : public Engine::Behaviour
{
  public:
    // Fills the item for the character of that name.
    void OnSetup(const std::string& characterName);
    void OnClick();
    // The cover goes behind the item's other parts once the character is unlocked, and on top
    // of them while it is locked.
    void HandleLockPanel();
    void OnSelect();
    void OnDeselect();

    const std::string& CharName() const { return charName; }

    void SetElements(Engine::UiImage* roundImg, Engine::UiImage* characterImage, Engine::RectTransform* blackPanel)
    {
        characterItemRoundImg = roundImg;
        characterImg = characterImage;
        blackPanelTrans = blackPanel;
    }
    Engine::UiImage* CharacterItemRoundImg() const { return characterItemRoundImg; }
    Engine::UiImage* CharacterImg() const { return characterImg; }
    Engine::RectTransform* BlackPanelTrans() const { return blackPanelTrans; }

  private:
    Engine::UiImage* characterItemRoundImg = nullptr;
    Engine::UiImage* characterImg = nullptr;
    Engine::RectTransform* blackPanelTrans = nullptr;
    std::string charName;
};

} // namespace Lumora
