#pragma once

#include "engine/Mesh.h"
#include "engine/Prefab.h"
#include "scenes/CharacterData.h"

#include <vector>

namespace Engine
{
class GameObject;
class World;
} // namespace Engine

namespace Lumora
{
class CharacterController;

class GameContent;

// The character catalogue's templates, one per character of the designer data (or the classic
// white ball alone when the data names none): an inactive object under the catalogue with the
// character's model and its CharacterController, which also keeps the prefab to clone it from.
class CharacterTemplateBuilder
{
  public:
    // The meshes the model kinds are made of, built once and shared by every template.
    struct Meshes
    {
        Engine::MeshPtr sphere;
        Engine::MeshPtr faceted;
        Engine::MeshPtr ring;
    };
    static Meshes BuildMeshes(const GameContent& content);

    // A character: a root with its CharacterController and the model, the ball first (entry 0,
    // which the balls in the game wear), then the ring of a ringed character.
    static Engine::Prefab Template(const CharacterData& character, const Meshes& meshes);

    // The templates, in catalogue order, under `catalogue`.
    static std::vector<CharacterController*> Build(Engine::World& world, Engine::GameObject& catalogue,
                                                   const GameContent& content);

    // The catalogue when the designer data names no character.
    static CharacterData Classic();
};

} // namespace Lumora
