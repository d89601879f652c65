#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Material.h"
#include "gameplay/IngameState.h"
#include "gameplay/LevelConfig.h"
#include "gameplay/PlatformCreationData.h"
#include "gameplay/SoundClip.h"

#include <memory>
#include <vector>

namespace Engine
{
class ParticleSystem;
class Transform;
} // namespace Engine

namespace Lumora
{

class PlatformController;

// The manager of one level run: it picks the level's record, draws the whole plan of platforms,
// keeps a window of them in play, owns the level's state and raises GameStateChanged on every
// change, answers the ball's landing queries and recolours the column every few landings.
class IngameManager : public Engine::Behaviour
{
  public:
    static IngameManager* Instance();
    static thread_local Engine::Event<Lumora::IngameState> GameStateChanged;

    Lumora::IngameState IngameState() const { return ingameState; }
    float ReviveWaitTime() const { return reviveWaitTime; }
    int CurrentLevel() const { return currentLevel; }
    bool IsRevived() const { return isRevived; }

    void PlayingGame();
    void Revive();
    void GameOver();
    void CompletedLevel();
    void SetContinueGame();
    void HandlePlayerDied();
    void CreateNextPlatform();

    // Landing queries.
    float GetHigherPlatformPoint() const;
    bool IsHighestPoint(float yAxis) const;
    void BounceTheClosestPlatform();

    struct Settings
    {
        int testingLevel = 0;
        float reviveWaitTime = 5.0f;
        int startPlatforms = 10;
    };
    void SetSettings(const Settings& settings);
    void SetListLevelConfig(std::shared_ptr<const std::vector<Lumora::LevelConfig>> levels)
    {
        listLevelConfig = std::move(levels);
    }
    void SetBackgroundMaterial(Engine::MaterialPtr material) { backgroundMaterial = std::move(material); }
    void SetCompletedLevelEffects(Engine::Transform* holder, std::vector<Engine::ParticleSystem*> effects)
    {
        completedLevelEffectsTrans = holder;
        completedLevelEffects = std::move(effects);
    }

    // Read access for the screens, tests and the trace.
    const std::vector<PlatformCreationData>& ListPlatformCreationData() const { return listPlatformCreationData; }
    const std::vector<PlatformController*>& ListPlatformControl() const { return listPlatformControl; }
    int TotalPlatform() const { return totalPlatform; }
    int CurrentPassedPlatform() const { return currentPassedPlatform; }
    int StartPlatforms() const { return startPlatforms; }
    int PlatformColorConfigIndex() const { return platformColorConfigIndex; }
    int StepCount() const { return stepCount; }
    int JumpSteps() const { return jumpSteps; }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Start() override;

  private:
    void SetIngameState(Lumora::IngameState state);
    void BuildPlan(const Lumora::LevelConfig& config);
    void UpdateProgressBar();
    void PlayBackgroundMusic(float delay);
    void StopBackgroundMusic(float delay);
    void PauseBackgroundMusic(float delay);
    void ResumeBackgroundMusic(float delay);
    Engine::Routine CRPlayBGMusic(float delay);
    Engine::Routine CRStopBGMusic(float delay);
    Engine::Routine CRPauseBGMusic(float delay);
    Engine::Routine CRResumeBGMusic(float delay);
    Engine::Routine CRChangingColorOfAllPlatform();
    // Each sweep lists the column in a buffer from here and gives it back when it ends. The
    // level's start makes one, as long as the plan, for every sweep the plan allows, so
    // recolouring never touches the heap in play.
    void PrepareSweeps();
    std::vector<PlatformController*> TakeSweepBuffer();
    void ReturnSweepBuffer(std::vector<PlatformController*> buffer);

    int testingLevel = 0;
    float reviveWaitTime = 5.0f;
    int startPlatforms = 10;
    std::shared_ptr<const std::vector<Lumora::LevelConfig>> listLevelConfig;
    Engine::MaterialPtr backgroundMaterial;
    Engine::Transform* completedLevelEffectsTrans = nullptr;
    std::vector<Engine::ParticleSystem*> completedLevelEffects;

    int currentLevel = 0;
    bool isRevived = false;
    Lumora::IngameState ingameState = Ingame_GameOver;
    std::vector<PlatformCreationData> listPlatformCreationData;
    std::vector<PlatformController*> listPlatformControl;
    const std::vector<Lumora::PlatformColorsConfig>* listPlatformColorsConfig = nullptr;
    Lumora::SoundClip background;
    int dataIndex = 0;
    int jumpSteps = 0;
    int stepCount = 0;
    int currentPlatformYAxis = -1;
    int platformColorConfigIndex = 0;
    int totalPlatform = 0;
    int currentPassedPlatform = 0;
    std::vector<std::vector<PlatformController*>> sweepBuffers;
};

} // namespace Lumora
