/*
 * Builds a playable level out of plain data and drives it. StillLevel starts from BaseData and
 * adds one record, which Level makes from StillGroup groups. LoadLevel wraps such data in a
 * GameContent, registers a scene builder around it and loads the scene; StartLevel adds the first
 * frame. The accessors reach the scene's objects through their singletons, so a scene that creates
 * them has to be loaded first. Game states and clips are recorded from construction on, and the
 * destructor disconnects both recorders.
 */
#include "tests/support/LevelFixture.h"

#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "gameplay/EffectManager.h"
#include "gameplay/IngameManager.h"
#include "gameplay/PlatformController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PoolManager.h"
#include "scenes/GameContent.h"
#include "scenes/IngameSceneBuilder.h"
#include "scenes/ServicesBuilder.h"
#include "services/ServicesManager.h"

#include <algorithm>

using namespace Engine;
using namespace Lumora;

LevelFixture::LevelFixture(std::uint64_t seed) : GameFixture(seed)
{
    world.SetAudioBackend(&audio);
    // The event is static and outlives this fixture, so the handler is filed under `this` for the
    // destructor to find and remove.
    IngameManager::GameStateChanged.Subscribe(this, [this](IngameState state) { states.push_back(state); });
}

LevelFixture::~LevelFixture()
{
    // `states` is destroyed before the world in the base class, so a state raised while the world
    // closes must no longer reach the handler.
    IngameManager::GameStateChanged.Unsubscribe(this);
    // The recorder goes before the world, whose sources still stop their voices as it closes.
    world.SetAudioBackend(nullptr);
}

DesignerData LevelFixture::BaseData()
{
    DesignerData data;
    for (const PlatformType type : {PlatformType::SQUARE, PlatformType::HEXAGON, PlatformType::HEPTAGON,
                                    PlatformType::OCTAGON, PlatformType::CIRCLE})
    {
        // Starts again for each shape, so SMALL, NORMAL and BIG have body radii 1.0, 1.5 and 2.0
        // whatever the shape. BIG then gets an inner radius of 1.6 and a center radius of 0.6.
        float radius = 1.0f;
        for (const PlatformSize size : {PlatformSize::SMALL, PlatformSize::NORMAL, PlatformSize::BIG})
        {
            DesignerData::PlatformTemplate t;
            t.platformType = type;
            t.platformSize = size;
            t.bodyRadius = radius;
            t.bodyHeight = 0.5f;
            t.innerRadius = radius * 0.8f;
            t.innerHeight = 0.52f;
            t.centerRadius = radius * 0.3f;
            data.platforms.push_back(t);
            radius += 0.5f;
        }
    }
    return data;
}

// Asking for 4 platforms stores 3 in both bounds. `platforms` has to be at least 1, since 0 would
// store -1.
PlatformConfig::Fields LevelFixture::StillGroup(int platforms, int distance, PlatformType type, PlatformSize size)
{
    PlatformConfig::Fields g;
    g.platformType = type;
    g.platformSize = size;
    g.minPlatform = platforms - 1; // equal bounds draw exactly this count, and a group yields one more
    g.maxPlatform = platforms - 1;
    g.platformDistance = distance;
    g.minXAxisDevitation = 0.0f;
    g.maxXAxisDevitation = 0.0f;
    g.movingPlatformFrequency = 0.0f;
    g.coinFrequency = 0.0f;
    g.minCoinNumber = 0;
    g.maxCoinNumber = 0;
    return g;
}

std::vector<PlatformColorsConfig> LevelFixture::TwoPairs()
{
    return {PlatformColorsConfig({Color(1.0f, 0.0f, 0.0f, 1.0f), Color(1.0f, 0.5f, 0.5f, 1.0f)}),
            PlatformColorsConfig({Color(0.0f, 0.0f, 1.0f, 1.0f), Color(0.5f, 0.5f, 1.0f, 1.0f)})};
}

LevelConfig LevelFixture::Level(std::vector<PlatformConfig::Fields> groups, int jumpSteps, int minLevel, int maxLevel)
{
    LevelConfig::Fields f;
    f.minLevel = minLevel;
    f.maxLevel = maxLevel;
    f.backgroundTopColor = Color(0.2f, 0.3f, 0.4f, 1.0f);
    f.backgroundBottomColor = Color(0.6f, 0.7f, 0.8f, 1.0f);
    f.musicClip = SoundClip(std::make_shared<AudioClip>("level_music"));
    f.jumpSteps = jumpSteps;
    f.listPlatformColorsConfig = TwoPairs();
    for (const PlatformConfig::Fields& g : groups)
    {
        f.listPlatformConfig.emplace_back(g);
    }
    return LevelConfig(std::move(f));
}

// {3, 5} gives one record with two groups, of 3 and 5 big squares, serving levels 1 to 999.
DesignerData LevelFixture::StillLevel(std::vector<int> platformsPerGroup, int jumpSteps)
{
    std::vector<PlatformConfig::Fields> groups;
    for (const int count : platformsPerGroup)
    {
        groups.push_back(StillGroup(count));
    }
    DesignerData data = BaseData();
    data.levels.push_back(Level(groups, jumpSteps));
    return data;
}

void LevelFixture::LoadLevel(const DesignerData& data)
{
    // Copies the table, so the caller may change or drop its own afterwards.
    content = std::make_shared<GameContent>(std::make_shared<const DesignerData>(data));
    // The builder captures this pointer by value and shares ownership, so its content stays alive
    // even after another LoadLevel replaces `content`.
    std::shared_ptr<const GameContent> built = content;
    world.RegisterScene("Ingame", [built](World& w) { IngameSceneBuilder::Build(w, *built); });
    LoadScene("Ingame");
}

void LevelFixture::StartLevel(const DesignerData& data)
{
    LoadLevel(data);
    Step();
}

void LevelFixture::LoadServices()
{
    // Content from an earlier LoadLevel is used again; otherwise the base table, which has no
    // level, is wrapped.
    if (!content)
    {
        content = std::make_shared<GameContent>(std::make_shared<const DesignerData>(BaseData()));
    }
    std::shared_ptr<const GameContent> built = content;
    world.RegisterScene("Services", [built](World& w) { ServicesBuilder::Build(w, *built); });
    LoadScene("Services");
}

IngameManager& LevelFixture::Manager() const { return *IngameManager::Instance(); }

PlayerController& LevelFixture::Ball() const { return *PlayerController::Instance(); }

PoolManager& LevelFixture::Pool() const { return *PoolManager::Instance(); }

EffectManager& LevelFixture::Effects() const { return *EffectManager::Instance(); }

ServicesManager& LevelFixture::Services() const { return *ServicesManager::Instance(); }

CoinManager& LevelFixture::Coins() const { return *Services().CoinManager(); }

SoundManager& LevelFixture::Sound() const { return *Services().SoundManager(); }

// Steps before the first check, so a condition that already holds still costs one frame. With
// `maxFrames` at 0 it returns false without asking `done`.
bool LevelFixture::StepUntil(const std::function<bool()>& done, int maxFrames)
{
    for (int i = 0; i < maxFrames; ++i)
    {
        Step();
        if (done())
        {
            return true;
        }
    }
    return false;
}

bool LevelFixture::StepUntilLanding(int maxFrames)
{
    // Read before any frame runs, then compared exactly. A landing that leaves TargetY at the same
    // value goes unnoticed, so successive platforms need different heights.
    const float before = Ball().TargetY();
    return StepUntil([&] { return Ball().TargetY() != before; }, maxFrames);
}

float LevelFixture::Height(const PlatformController* platform) { return platform->GetTransform().Position().y; }

Vector3 LevelFixture::BallViewport() const
{
    return Camera::Main()->WorldToViewportPoint(Ball().GetTransform().Position());
}

// Counts from the fixture's construction, including states raised while a level loads, unless the
// test clears `states`.
int LevelFixture::CountState(IngameState state) const
{
    return static_cast<int>(std::count(states.begin(), states.end(), state));
}
