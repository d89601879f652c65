#pragma once

#include "screens/ViewController.h"

#include <cstddef>

namespace Engine
{
class CanvasGroup;
class GameObject;
class RectTransform;
class UiText;
} // namespace Engine

namespace Lumora
{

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

        // What the layout moves while the screen is up: the cards of the column, the coin icon
        // beside the collected count, and the claim button.
        Engine::RectTransform* levelResultCardTrans = nullptr;
        Engine::RectTransform* nextLevelCardTrans = nullptr;
        Engine::RectTransform* coinIconTrans = nullptr;
        Engine::RectTransform* claimBtnTrans = nullptr;
    };
    void SetElements(const Elements& value) { elements = value; }
    const Elements& GetElements() const { return elements; }

    // The share, character and home buttons, pinned by their lower edge.
    static constexpr float BottomButtonShownY = BottomRowShownY;
    static constexpr float BottomButtonHiddenY = -200.0f;

    // The column between the top bar and the bottom row (result, next level, the middle bar
    // while it is up, play) is centred in that space, and the claim button stands beside the
    // double button or, alone, in the middle.
    static constexpr float PairGap = 20.0f;
    static constexpr float GroupGap = 90.0f;
    static constexpr float CoinChoiceX = 185.0f;
    // The collected count is drawn left-aligned just right of its coin icon, so the two never
    // meet; the pair is centred on a digit advance of 0.7 em, a shade wider than the digits of
    // the bold face, so even the longest count stays inside the bar.
    static constexpr float CoinNumberGap = 24.0f;
    static constexpr float DigitAdvance = 0.7f;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    Engine::Routine CRShowBottomBtns();
    Engine::Routine CRShowMidBar();
    // Puts the column and the middle bar's contents where they belong for what is shown now;
    // a change while the screen is up slides them there.
    void Arrange(bool slide);
    void ArrangeCollectedCoins();

    Elements elements;
    // What the last arrangement was made for.
    bool arrangedWithMidBar = false;
    bool arrangedWithDouble = false;
    std::size_t arrangedDigits = 0;
};

} // namespace Lumora
