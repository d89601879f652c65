#pragma once

#include "screens/ViewController.h"

namespace Engine
{
class CanvasGroup;
class GameObject;
class RectTransform;
class UiText;
} // namespace Engine

// The end-of-level screen: the result, the level the play button starts, the coin total, the
// coins picked up with the choice to claim or double them, and the way on (play, share,
// characters, home).
class EndGameViewController : public ViewController
{
  public:
    void OnShow() override;

    void ClaimBtn();
    void DoubleCoinsBtn();
    void PlayBtn();
    void ShareBtn();
    void CharacterBtn();
    void HomeBtn();

    struct Elements
    {
        Engine::RectTransform* topBarTrans = nullptr;
        Engine::UiText* nextLevelTxt = nullptr;
        Engine::UiText* totalCoinsTxt = nullptr;
        Engine::UiText* levelResultTxt = nullptr;
        Engine::CanvasGroup* midBarCanvasGroup = nullptr;
        Engine::UiText* collectedCoinsTxt = nullptr;
        Engine::GameObject* doubleCoinsBtn = nullptr;
        Engine::RectTransform* playBtnTrans = nullptr;
        Engine::UiText* playTxt = nullptr;
        Engine::RectTransform* shareBtnTrans = nullptr;
        Engine::RectTransform* characterBtnTrans = nullptr;
        Engine::RectTransform* homeBtnTrans = nullptr;
    };
    void SetElements(const Elements& value) { elements = value; }
    const Elements& GetElements() const { return elements; }

    // The share, character and home buttons, pinned by their lower edge.
    static constexpr float BottomButtonShownY = BottomRowShownY;
    static constexpr float BottomButtonHiddenY = -200.0f;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    Engine::Routine CRShowBottomBtns();
    Engine::Routine CRShowMidBar();

    Elements elements;
};
