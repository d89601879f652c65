#pragma once

#include "engine/Behaviour.h"

namespace Engine
{
class MeshFilter;
class MeshRenderer;
class Transform;
} // namespace Engine

namespace Lumora
{

// The manager of the "Home" scene. On its first frame it tells the screen manager that the title
// screen is up, dresses the title ball in the selected character's look and sets it bouncing
// for as long as the scene lasts: an eased jump to a fixed height, then an accelerated fall,
// spinning, until it touches anything.
class HomeManager : public Engine::Behaviour
{
  public:
    static HomeManager* Instance();

    // The ball's moving object, and the spinning object below it that draws the ball.
    void SetCharacter(Engine::Transform* trans, Engine::MeshFilter* meshFilter, Engine::MeshRenderer* meshRenderer)
    {
        characterTrans = trans;
        characterMeshFilter = meshFilter;
        characterMeshRenderer = meshRenderer;
    }

    // The world height every jump peaks at.
    static constexpr float JumpHeight = 5.0f;
    static constexpr float JumpingTime = 0.35f;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void ApplyCharacterLook();
    Engine::Routine CRJumpUp();
    Engine::Routine CRFallingDown();

    Engine::Transform* characterTrans = nullptr;
    Engine::MeshFilter* characterMeshFilter = nullptr;
    Engine::MeshRenderer* characterMeshRenderer = nullptr;
    static constexpr float fallDownVelocity = -60.0f;
    float currentJumpVelocity = 0.0f;
};

} // namespace Lumora
