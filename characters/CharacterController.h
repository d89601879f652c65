#pragma once

#include "engine/Behaviour.h"

#include <string>
#include <vector>

namespace Engine
{
class MeshFilter;
class MeshRenderer;
} // namespace Engine

// One look for the ball: a model with a name and a price in coins. The name is the stored key
// of the character's unlock flag, so it must be unique in the catalogue.
class CharacterController : public Engine::Behaviour
{
public:
    const std::string& CharacterName() const { return characterName; }
    int CharacterPrice() const { return characterPrice; }
    int SequenceNumber() const { return sequenceNumber; }
    void SetSequenceNumber(int number) { sequenceNumber = number; }
    bool IsUnlocked() const;
    void OnSetup();

    const Engine::MeshFilter* GetMeshFilter(int index) const;
    const Engine::MeshRenderer* GetMeshRender(int index) const;

    void SetCharacter(std::string name, int price, std::vector<Engine::MeshFilter*> filters,
                      std::vector<Engine::MeshRenderer*> renders)
    {
        characterName = std::move(name);
        characterPrice = price;
        meshFilters = std::move(filters);
        meshRenders = std::move(renders);
    }

private:
    std::string characterName;
    int characterPrice = 0;
    std::vector<Engine::MeshFilter*> meshFilters;
    std::vector<Engine::MeshRenderer*> meshRenders;
    int sequenceNumber = 0;
};
