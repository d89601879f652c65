#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Vector2.h"

#include <string>
#include <vector>

namespace Engine
{
class RectTransform;
}

namespace Lumora
{

class ViewController;
class IngameViewController;

// The long-lived screen manager: it owns the four screens, shows the one that belongs to the
// scene that has just started, and runs the slide and scale animations and delayed scene
// changes that every screen asks for (on itself, so hiding a screen does not cut them short).
class ViewManager : public Engine::Behaviour
{
  public:
    static ViewManager* Instance();

    void OnLoadingSceneDone(const std::string& sceneName);
    void MoveRect(Engine::RectTransform& rect, Engine::Vector2 startPos, Engine::Vector2 endPos, float movingTime);
    void ScaleRect(Engine::RectTransform& rect, Engine::Vector2 startScale, Engine::Vector2 endScale,
                   float scalingTime);
    void LoadScene(const std::string& sceneName, float delay);
    void PlayClickButtonSound();

    ViewController* HomeViewController() const { return homeViewControl; }
    ViewController* LoadingViewController() const { return loadingViewControl; }
    Lumora::IngameViewController* IngameViewController() const { return ingameViewControl; }
    ViewController* CharacterViewController() const { return characterViewControl; }

    void SetScreens(ViewController* home, ViewController* loading, Lumora::IngameViewController* ingame,
                    ViewController* character);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    Engine::Routine CRMovingRect(Engine::RectTransform* rect, Engine::Vector2 startPos, Engine::Vector2 endPos,
                                 float movingTime);
    Engine::Routine CRScalingRect(Engine::RectTransform* rect, Engine::Vector2 startScale, Engine::Vector2 endScale,
                                  float scalingTime);
    Engine::Routine CRLoadingScene(std::string sceneName, float delay);

    // The slide running on each rectangle: a newer slide of the same rectangle replaces it, so two
    // quick taps (open, then close) end where the last one says.
    struct RunningSlide
    {
        Engine::Ref<Engine::RectTransform> rect;
        Engine::RoutineHandle routine;
    };
    std::vector<RunningSlide> slides;

    ViewController* homeViewControl = nullptr;
    ViewController* loadingViewControl = nullptr;
    Lumora::IngameViewController* ingameViewControl = nullptr;
    ViewController* characterViewControl = nullptr;
    bool isDuplicate = false;
};

} // namespace Lumora
