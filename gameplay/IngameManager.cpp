#include "gameplay/IngameManager.h"

#include "ads/AdManager.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/RoutineWait.h"
#include "engine/SceneSingleton.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "gameplay/GameTrace.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoolManager.h"
#include "screens/IngameViewController.h"
#include "screens/PlayingViewController.h"
#include "screens/ViewManager.h"
#include "services/CoinManager.h"
#include "services/ServicesManager.h"
#include "services/SoundManager.h"
#include "services/StoredSettingsKey.h"

#include <algorithm>
#include <cmath>

using namespace Engine;

namespace Lumora
{

thread_local Event<Lumora::IngameState> IngameManager::GameStateChanged;

namespace
{
thread_local SceneSingleton<IngameManager> instance;

// Heights at or beyond this distance from the reference are never chosen by the searches.
constexpr float SearchThreshold = 1000.0f;

const char* IngameStateName(Lumora::IngameState state)
{
    switch (state)
    {
    case Ingame_Playing:
        return "Ingame_Playing";
    case Ingame_Revive:
        return "Ingame_Revive";
    case Ingame_GameOver:
        return "Ingame_GameOver";
    case Ingame_CompletedLevel:
        return "Ingame_CompletedLevel";
    }
    return "unknown";
}

float HeightOf(const PlatformController* platform) { return platform->GetTransform().Position().y; }

PlayingViewController* PlayingScreen()
{
    ViewManager* views = ViewManager::Instance();
    if (views == nullptr || views->IngameViewController() == nullptr)
    {
        return nullptr;
    }
    return views->IngameViewController()->PlayingViewControl();
}
} // namespace

IngameManager* IngameManager::Instance() { return instance.Get(); }

void IngameManager::Awake() { instance.Claim(*this); }

void IngameManager::OnDestroy() { instance.Release(*this); }

void IngameManager::SetSettings(const Settings& settings)
{
    testingLevel = settings.testingLevel;
    reviveWaitTime = settings.reviveWaitTime;
    startPlatforms = settings.startPlatforms;
}

void IngameManager::Start()
{
    Time::SetTargetFrameRate(60);
    if (ViewManager* views = ViewManager::Instance())
    {
        views->OnLoadingSceneDone(World::Current().ActiveScene().Name());
    }
    ServicesManager::Instance()->CoinManager()->ResetCollectedCoins();
    isRevived = false;
    if (completedLevelEffectsTrans != nullptr)
    {
        completedLevelEffectsTrans->GetGameObject().SetActive(false);
    }

    StoredSettings& settings = World::Current().Settings();
    if (!settings.HasKey(StoredSettingsKey::SAVED_LEVEL_PPK))
    {
        settings.SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, 1);
    }
    currentLevel = testingLevel != 0 ? testingLevel : StoredSettingsKey::SavedLevel(settings);

    if (listLevelConfig)
    {
        for (const LevelConfig& config : *listLevelConfig)
        {
            if (config.MinLevel() <= currentLevel && currentLevel < config.MaxLevel())
            {
                BuildPlan(config);
                break;
            }
        }
    }
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("level_start", {{"level", currentLevel}, {"platforms", totalPlatform}});
    }

    // Every plan record is placed at most once, so the list never has to grow in play.
    listPlatformControl.reserve(listPlatformCreationData.size());
    // The recycler puts a platform back into the pool before it places the next, so the records
    // in play are at most the last startPlatforms placed.
    const bool coloured = listPlatformColorsConfig != nullptr && !listPlatformColorsConfig->empty();
    if (PoolManager* pool = PoolManager::Instance())
    {
        pool->Prepare(listPlatformCreationData, startPlatforms,
                      coloured ? &listPlatformColorsConfig->front() : nullptr);
    }
    PrepareSweeps();
    startPlatforms = std::min(startPlatforms, static_cast<int>(listPlatformCreationData.size()));
    for (int i = 0; i < startPlatforms; ++i)
    {
        CreateNextPlatform();
    }
    PlayingGame();
}

void IngameManager::BuildPlan(const LevelConfig& config)
{
    jumpSteps = config.JumpSteps();
    if (backgroundMaterial)
    {
        backgroundMaterial->SetColor(Material::TopColorProperty, config.BackgroundTopColor());
        backgroundMaterial->SetColor(Material::BottomColorProperty, config.BackgroundBottomColor());
    }
    listPlatformColorsConfig = &config.ListPlatformColorsConfig();
    background = config.MusicClip();

    // A random order of all groups, each exactly once.
    const auto& groups = config.ListPlatformConfig();
    const int groupCount = static_cast<int>(groups.size());
    std::vector<int> order;
    while (static_cast<int>(order.size()) < groupCount)
    {
        const int index = Random::Range(0, groupCount);
        if (std::find(order.begin(), order.end(), index) == order.end())
        {
            order.push_back(index);
        }
    }

    for (const int index : order)
    {
        const PlatformConfig& g = groups[static_cast<size_t>(index)];
        const int c = Random::Range(g.MinPlatform(), g.MaxPlatform());
        int appended = 0;
        for (int i = 0; i < c + 1; ++i)
        {
            PlatformCreationData record;
            record.SetPlatformType(g.PlatformType());
            record.SetPlatformSize(g.PlatformSize());
            record.SetPlatformDistance(g.PlatformDistance());
            record.SetXAxisDevitation(Random::Range(g.MinXAxisDevitation(), g.MaxXAxisDevitation()));
            record.SetCoinFrequency(g.CoinFrequency());
            record.SetCoinNumber(Random::Range(g.MinCoinNumber(), g.MaxCoinNumber()));
            PlatformActionData action;
            action.SetMovingPlatformFrequency(g.MovingPlatformFrequency());
            action.SetMovingLeftDistance(g.MovingLeftDistance());
            action.SetMovingRightDistance(g.MovingRightDistance());
            action.SetMovingSpeed(g.MovingSpeed());
            action.SetLerpType(g.LerpType());
            record.SetPlatformActionData(action);
            listPlatformCreationData.push_back(record);
            ++appended;
        }
        totalPlatform += appended;
    }
}

void IngameManager::CreateNextPlatform()
{
    const int planLength = static_cast<int>(listPlatformCreationData.size());
    if (dataIndex >= planLength)
    {
        return;
    }
    const PlatformCreationData& r = listPlatformCreationData[static_cast<size_t>(dataIndex)];
    PlatformController* p = PoolManager::Instance()->GetPlatformControl(r.PlatformType(), r.PlatformSize());
    if (p == nullptr)
    {
        // No template for this shape and size: the data check refuses such tables, so this only
        // happens with hand-made data. Skip the platform rather than stop the column.
        ++dataIndex;
        return;
    }
    // Measured from the platform placed just before; when the ones before were all skipped there
    // is none yet, and this one stands where the first would.
    const float y = dataIndex == 0 || listPlatformControl.empty()
                        ? r.PlatformDistance()
                        : HeightOf(listPlatformControl.back()) + r.PlatformDistance();
    const float x = dataIndex == 0 ? 0.0f : r.XAxisDevitation();
    p->GetTransform().SetPosition(Vector3(x, y, 0.0f));
    p->GetGameObject().SetActive(true);

    if (listPlatformColorsConfig != nullptr && !listPlatformColorsConfig->empty())
    {
        p->SetupColor((*listPlatformColorsConfig)[static_cast<size_t>(platformColorConfigIndex)]);
    }
    if (dataIndex > 0 && dataIndex < planLength - 1)
    {
        p->SetupPlatformData(r.PlatformActionData());
        const float v = Random::Value();
        p->CreateCoin(v <= r.CoinFrequency() ? r.CoinNumber() : 0);
    }
    listPlatformControl.push_back(p);
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("platform_placed", {{"index", dataIndex},
                                            {"shape", std::string(PlatformTypeName(r.PlatformType()))},
                                            {"size", std::string(PlatformSizeName(r.PlatformSize()))},
                                            {"x", static_cast<double>(x)},
                                            {"y", static_cast<double>(y)},
                                            {"moving", p->IsMoving()}});
    }
    ++dataIndex;
}

void IngameManager::SetIngameState(Lumora::IngameState state)
{
    if (state == ingameState)
    {
        return;
    }
    ingameState = state;
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("level_state", {{"state", std::string(IngameStateName(state))}, {"level", currentLevel}});
    }
    GameStateChanged.Raise(state);
}

void IngameManager::UpdateProgressBar()
{
    if (PlayingViewController* playing = PlayingScreen())
    {
        playing->UpdateLevelProgressUI(currentPassedPlatform, totalPlatform);
    }
}

void IngameManager::PlayingGame()
{
    SetIngameState(Ingame_Playing);
    if (isRevived)
    {
        ResumeBackgroundMusic(0.5f);
        return;
    }
    UpdateProgressBar();
    PlayBackgroundMusic(0.5f);
}

void IngameManager::Revive()
{
    SetIngameState(Ingame_Revive);
    PauseBackgroundMusic(0.5f);
}

void IngameManager::GameOver()
{
    SetIngameState(Ingame_GameOver);
    StopBackgroundMusic(0.0f);
}

void IngameManager::CompletedLevel()
{
    SetIngameState(Ingame_CompletedLevel);
    StopBackgroundMusic(0.0f);
    if (completedLevelEffectsTrans != nullptr)
    {
        const PlayerController* ball = PlayerController::Instance();
        const float x = ball != nullptr ? ball->GetTransform().Position().x : 0.0f;
        const float y = ball != nullptr ? ball->TargetY() : 0.0f;
        completedLevelEffectsTrans->SetPosition(Vector3(x, y, 0.0f));
        completedLevelEffectsTrans->GetGameObject().SetActive(true);
    }
    for (ParticleSystem* effect : completedLevelEffects)
    {
        effect->Play();
    }
    if (testingLevel == 0)
    {
        StoredSettings& settings = World::Current().Settings();
        const int saved = std::min(StoredSettingsKey::SavedLevel(settings) + 1, StoredSettingsKey::LastLevel);
        settings.SetInt(StoredSettingsKey::SAVED_LEVEL_PPK, saved);
        // A level won is written at once: the end screen and its video may come before any
        // batch of the settings would, and a phone closes a game in the background at will.
        settings.Commit();
        if (GameTrace::Enabled())
        {
            GameTrace::Emit("saved_level", {{"level", saved}});
        }
    }
}

void IngameManager::SetContinueGame()
{
    isRevived = true;
    PlayingGame();
}

void IngameManager::HandlePlayerDied()
{
    AdManager* ads = ServicesManager::Instance()->AdManager();
    if (isRevived || ads == nullptr || !ads->IsRewardedVideoAdReady())
    {
        GameOver();
    }
    else
    {
        Revive();
    }
}

float IngameManager::GetHigherPlatformPoint() const
{
    const float h = PlayerController::Instance()->TargetY();
    float result = h;
    float best = SearchThreshold;
    for (const PlatformController* p : listPlatformControl)
    {
        const float y = HeightOf(p);
        if (y > h && y - h < best)
        {
            best = y - h;
            result = y;
        }
    }
    return result;
}

bool IngameManager::IsHighestPoint(float yAxis) const
{
    for (const PlatformController* p : listPlatformControl)
    {
        if (HeightOf(p) > yAxis)
        {
            return false;
        }
    }
    return true;
}

void IngameManager::BounceTheClosestPlatform()
{
    const float b = PlayerController::Instance()->GetTransform().Position().y;
    PlatformController* closest = nullptr;
    float best = SearchThreshold;
    for (PlatformController* p : listPlatformControl)
    {
        const float y = HeightOf(p);
        if (y < b && b - y < best)
        {
            best = b - y;
            closest = p;
        }
    }
    // The ball calls this right after landing, so a platform below it normally exists; if none
    // does (hand-made scenes), there is nothing to dip and nothing to count.
    if (closest == nullptr)
    {
        return;
    }
    closest->Bounce();

    const int r = static_cast<int>(std::lround(HeightOf(closest)));
    const bool counted = r > currentPlatformYAxis;
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("landing", {{"y", static_cast<double>(HeightOf(closest))}, {"counted", counted}});
    }
    if (!counted)
    {
        return;
    }
    ++stepCount;
    currentPlatformYAxis = r;
    if (stepCount == jumpSteps)
    {
        stepCount = 0;
        SoundManager* sound = ServicesManager::Instance()->SoundManager();
        sound->PlayOneSound(sound->changeColor);
        StartCoroutine(CRChangingColorOfAllPlatform());
    }
    ++currentPassedPlatform;
    UpdateProgressBar();
}

Routine IngameManager::CRChangingColorOfAllPlatform()
{
    const int pairCount = listPlatformColorsConfig != nullptr ? static_cast<int>(listPlatformColorsConfig->size()) : 0;
    if (pairCount == 0)
    {
        co_return;
    }
    platformColorConfigIndex = platformColorConfigIndex + 1 == pairCount ? 0 : platformColorConfigIndex + 1;
    if (GameTrace::Enabled())
    {
        GameTrace::Emit("recolour", {{"pair", platformColorConfigIndex}});
    }

    // One list for both stages of the sweep: the platforms already arranged bottom first, then
    // those still to arrange, in the column's order.
    std::vector<PlatformController*> sweep = TakeSweepBuffer();
    for (PlatformController* p : listPlatformControl)
    {
        if (p->GetGameObject().ActiveInHierarchy())
        {
            sweep.push_back(p);
        }
    }
    // Bottom first: each frame moves the lowest remaining platform to the end of the arranged
    // part; the others keep their order, so ties go to the earlier one as they always have.
    for (size_t arranged = 0; arranged < sweep.size(); ++arranged)
    {
        float best = SearchThreshold;
        size_t index = arranged;
        const float targetY = PlayerController::Instance()->TargetY();
        for (size_t j = arranged; j < sweep.size(); ++j)
        {
            const float d = HeightOf(sweep[j]) - targetY;
            if (d < best)
            {
                best = d;
                index = j;
            }
        }
        const auto first = sweep.begin() + static_cast<std::ptrdiff_t>(arranged);
        const auto lowest = sweep.begin() + static_cast<std::ptrdiff_t>(index);
        std::rotate(first, lowest, lowest + 1);
        co_await WaitForNextFrame();
    }
    for (PlatformController* p : sweep)
    {
        if (p->GetGameObject().ActiveInHierarchy())
        {
            p->ChangeColor((*listPlatformColorsConfig)[static_cast<size_t>(platformColorConfigIndex)]);
            co_await WaitForSeconds(0.05f);
        }
    }
    ReturnSweepBuffer(std::move(sweep));
}

void IngameManager::PrepareSweeps()
{
    // A sweep starts on every jumpSteps-th counted landing, and a landing counts only above the
    // highest counted so far, so a level starts at most one sweep per jumpSteps plan records.
    // Each lists at most every placed platform, at most one per record.
    const size_t records = listPlatformCreationData.size();
    const size_t sweeps = jumpSteps > 0 ? records / static_cast<size_t>(jumpSteps) : 0;
    sweepBuffers.reserve(sweeps);
    while (sweepBuffers.size() < sweeps)
    {
        std::vector<PlatformController*> buffer;
        buffer.reserve(records);
        sweepBuffers.push_back(std::move(buffer));
    }
    // Their routine frames too, and those of the colour fades they start: a sweep starts a fade
    // of a platform and of its inner part every 0.05 s, and the longer lasts 0.25 s, so each
    // sweep has at most six of each running. Made and held unstarted, then dropped, their frames
    // wait in the frame pool.
    constexpr int fadesPerSweep = 6;
    std::vector<Routine> frames;
    frames.reserve(sweeps * (1 + 2 * fadesPerSweep));
    for (size_t i = 0; i < sweeps; ++i)
    {
        frames.push_back(CRChangingColorOfAllPlatform());
    }
    const PoolManager* pool = PoolManager::Instance();
    if (pool != nullptr && !pool->ListPlatformControl().empty())
    {
        pool->ListPlatformControl().front()->MakeUnstartedColourFades(frames, static_cast<int>(sweeps) * fadesPerSweep);
    }
}

std::vector<PlatformController*> IngameManager::TakeSweepBuffer()
{
    std::vector<PlatformController*> buffer;
    if (!sweepBuffers.empty())
    {
        buffer = std::move(sweepBuffers.back());
        sweepBuffers.pop_back();
        buffer.clear();
    }
    // Only when more sweeps run than the plan allows (never in a level from the designer data).
    buffer.reserve(listPlatformCreationData.size());
    return buffer;
}

void IngameManager::ReturnSweepBuffer(std::vector<PlatformController*> buffer)
{
    sweepBuffers.push_back(std::move(buffer));
}

void IngameManager::PlayBackgroundMusic(float delay) { StartCoroutine(CRPlayBGMusic(delay)); }

void IngameManager::StopBackgroundMusic(float delay) { StartCoroutine(CRStopBGMusic(delay)); }

void IngameManager::PauseBackgroundMusic(float delay) { StartCoroutine(CRPauseBGMusic(delay)); }

void IngameManager::ResumeBackgroundMusic(float delay) { StartCoroutine(CRResumeBGMusic(delay)); }

Routine IngameManager::CRPlayBGMusic(float delay)
{
    co_await WaitForSeconds(delay);
    ServicesManager::Instance()->SoundManager()->PlayMusic(background, 0.5f);
}

Routine IngameManager::CRStopBGMusic(float delay)
{
    co_await WaitForSeconds(delay);
    ServicesManager::Instance()->SoundManager()->StopMusic(0.5f);
}

Routine IngameManager::CRPauseBGMusic(float delay)
{
    co_await WaitForSeconds(delay);
    ServicesManager::Instance()->SoundManager()->PauseMusic();
}

Routine IngameManager::CRResumeBGMusic(float delay)
{
    co_await WaitForSeconds(delay);
    ServicesManager::Instance()->SoundManager()->ResumeMusic();
}

} // namespace Lumora
