#pragma once

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Vector3.h"
#include "gameplay/IngameState.h"
#include "gameplay/PlayerState.h"

namespace Engine
{
class MeshFilter;
class MeshRenderer;
class Transform;
} // namespace Engine

namespace Lumora
{

// The ball. It never touches a platform: it alternates between a scripted jump and a scripted
// fall during which it probes the space around itself for coins, platform centres and
// platforms. While the level is played the player steers it sideways by dragging.
class PlayerController : public Engine::Behaviour
{
  public:
    static PlayerController* Instance();
    static thread_local Engine::Event<Lumora::PlayerState> PlayerStateChanged;

    Lumora::PlayerState PlayerState() const { return playerState; }
    float TargetY() const { return targetY; }
    void PlayerDied();

    struct Settings
    {
        float thresholdSpeed = 100.0f;
        float swipeSmoothTime = 0.08f;
        float fallDownVelocity = -60.0f;
    };
    void SetSettings(const Settings& settings) { design = settings; }
    void SetVisual(Engine::Transform* mesh, Engine::MeshRenderer* renderer, Engine::MeshFilter* filter)
    {
        meshTrans = mesh;
        meshRenderer = renderer;
        meshFilter = filter;
    }
    void SetLayers(int platform, int centerPlatform, int coin)
    {
        platformLayer = platform;
        centerPlatformLayer = centerPlatform;
        coinLayer = coin;
    }
    int BounceIndex() const { return bounceIndex; }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    void SetPlayerState(Lumora::PlayerState state);
    void GameManager_GameStateChanged(Lumora::IngameState state);
    void PlayerLiving();
    void PlayerCompletedLevel();
    void ApplyCharacterLook();
    float FingerWorldX() const;
    Engine::Routine CRJumpUp(float endY);
    Engine::Routine CRFallingDown();

    Lumora::PlayerState playerState = Player_Prepare;
    Settings design;
    Engine::Transform* meshTrans = nullptr;
    Engine::MeshRenderer* meshRenderer = nullptr;
    Engine::MeshFilter* meshFilter = nullptr;
    int platformLayer = 0;
    int centerPlatformLayer = 0;
    int coinLayer = 0;
    float targetY = 0.0f;
    Engine::Vector3 velocity;
    float firstX = 0.0f;
    float currentJumpVelocity = 0.0f;
    int bounceIndex = 0;
    bool isHitCenter = false;
};

} // namespace Lumora
