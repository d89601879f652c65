/*
 * Gives the rest of the game one place to reach the shared services. Code calls Instance and then
 * the accessor of the service it wants; the accessors only return the pointers that SetReferences
 * stored, which are null until it has run. Instance itself is null before the first registry has
 * woken, so code that uses it unchecked must run after that.
 */
#pragma once

#include "engine/Behaviour.h"

namespace Lumora
{

class AdManager;
class CharacterContainer;
class CoinManager;
class DailyRewardManager;
class RewardCoinManager;
class ShareManager;
class SoundManager;

// The registry of the long-lived services. The first registry stays for the whole run; a copy
// that a later scene brings along is destroyed at once together with its services.
class ServicesManager : public Engine::Behaviour
{
  public:
    static ServicesManager* Instance();

    // Inside the class this name means the accessor, so the type has to be written as
    // Lumora::CoinManager; the same holds for the other services.
    Lumora::CoinManager* CoinManager() const { return coinManager; }
    Lumora::SoundManager* SoundManager() const { return soundManager; }
    Lumora::ShareManager* ShareManager() const { return shareManager; }
    Lumora::AdManager* AdManager() const { return adManager; }
    Lumora::CharacterContainer* CharacterContainer() const { return characterContainer; }
    Lumora::DailyRewardManager* DailyRewardManager() const { return dailyRewardManager; }
    Lumora::RewardCoinManager* RewardCoinManager() const { return rewardCoinManager; }

    // A service left out here is null, and SetReferences then clears its pointer too, since it
    // copies all seven.
    struct References
    {
        Lumora::CoinManager* coinManager = nullptr;
        Lumora::SoundManager* soundManager = nullptr;
        Lumora::ShareManager* shareManager = nullptr;
        Lumora::AdManager* adManager = nullptr;
        Lumora::CharacterContainer* characterContainer = nullptr;
        Lumora::DailyRewardManager* dailyRewardManager = nullptr;
        Lumora::RewardCoinManager* rewardCoinManager = nullptr;
    };
    void SetReferences(const References& references);

  protected:
    void Awake() override;

  private:
    Lumora::CoinManager* coinManager = nullptr;
    Lumora::SoundManager* soundManager = nullptr;
    Lumora::ShareManager* shareManager = nullptr;
    Lumora::AdManager* adManager = nullptr;
    Lumora::CharacterContainer* characterContainer = nullptr;
    Lumora::DailyRewardManager* dailyRewardManager = nullptr;
    Lumora::RewardCoinManager* rewardCoinManager = nullptr;
};

} // namespace Lumora
