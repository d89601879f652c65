#pragma once

#include "engine/World.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine
{
class GameObject;
class RectTransform;
class UiText;
} // namespace Engine

namespace Lumora
{

// The small notice of `--watch-data` along the top of the screen: "the new data is used from the
// next level", or the first problem of a bad edit. It lives in a world of its own, drawn over
// the game, and goes after a few seconds (a problem stays longer, to be read).
class DataNotice
{
  public:
    static constexpr float GoodSeconds = 4.0f;
    static constexpr float ProblemSeconds = 10.0f;
    // Letters per line of the notice, so a long problem line wraps rather than leaves the screen.
    static constexpr std::size_t LineLetters = 52;
    static constexpr int MaxLines = 4;

    DataNotice(int screenWidth, int screenHeight);
    ~DataNotice();

    void Show(const std::string& text, bool problem);
    void Step(float seconds);
    // The game's screen, which the notice is laid out on.
    void SetScreenSize(int width, int height) { world->SetScreenSize(width, height); }
    bool Visible() const { return secondsLeft > 0.0f; }
    // The lines shown, for tests.
    const std::vector<std::string>& Lines() const { return lines; }
    Engine::World& GetWorld() { return *world; }

    // `text` broken at spaces (or anywhere in a long word) into lines of at most `letters`; the
    // last of `maxLines` ends in "..." when text is left over.
    static std::vector<std::string> Wrap(const std::string& text, std::size_t letters, int maxLines);

  private:
    std::unique_ptr<Engine::World> world;
    Engine::GameObject* strip = nullptr;
    Engine::RectTransform* band = nullptr;
    std::vector<Engine::UiText*> rows;
    std::vector<std::string> lines;
    float secondsLeft = 0.0f;
};

} // namespace Lumora
