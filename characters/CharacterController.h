#pragma once

#include "engine/Behaviour.h"
#include "engine/Prefab.h"

#include <string>
#include <vector>

namespace Engine
{
class MeshFilter;
class MeshRenderer;
} // namespace Engine

namespace Lumora
{

// One look for the ball: a model with a name and a price in coins. The name is the stored key
// of the character's unlock flag, so it must be unique in the catalogue. The catalogue keeps an
// inactive template object of each character; the character scene clones it from Template().
class CharacterController : public Engine::Behaviour
{
  public:
    const std::string& CharacterName() const { return characterName; }
    int CharacterPrice() const { return characterPrice; }
    int SequenceNumber() const { return sequenceNumber; }
    void SetSequenceNumber(int number) { sequenceNumber = number; }

    // The stored flag under the character's name is 1.
    bool IsUnlocked() const;
    // Writes the unlock flag the first time the character is seen: free characters start
    // unlocked. A flag already stored is never touched, whatever the price says now.
    void OnSetup();
    // Buys the character: the unlock sound, the price counted off the balance, and the flag
    // stored and flushed at once so that the purchase survives the game being killed.
    void Unlock();

    // The entries at `index`, or null outside the lists. The balls wear entry 0.
    const Engine::MeshFilter* GetMeshFilter(int index) const;
    const Engine::MeshRenderer* GetMeshRender(int index) const;
    int MeshRenderCount() const { return static_cast<int>(meshRenders.size()); }

    void SetCharacter(std::string name, int price, std::vector<Engine::MeshFilter*> filters,
                      std::vector<Engine::MeshRenderer*> renders)
    {
        characterName = std::move(name);
        characterPrice = price;
        meshFilters = std::move(filters);
        meshRenders = std::move(renders);
    }

    // What the character's object is built from, so that a scene can clone it.
    const Engine::Prefab& Template() const { return characterTemplate; }
    void SetTemplate(Engine::Prefab prefab) { characterTemplate = std::move(prefab); }

    // The pause before the price starts counting off the balance.
    static constexpr float UnlockCoinsDelay = 0.2f;

  private:
    std::string characterName;
    int characterPrice = 0;
    std::vector<Engine::MeshFilter*> meshFilters;
    std::vector<Engine::MeshRenderer*> meshRenders;
    int sequenceNumber = 0;
    Engine::Prefab characterTemplate;
};

} // namespace Lumora
