#pragma once

#include "engine/Behaviour.h"

#include <cstdint>

namespace Lumora
{

// Makes the coin counters roll instead of jumping: each grant or charge counts the total or the
// collected coins up or down over half a second, after an optional pause. A grant or charge of
// the total is stored and sent to the disk at once; only what the displays show rolls. It lives
// with the service registry, so a count that is under way finishes even across a scene change.
class RewardCoinManager : public Engine::Behaviour
{
  public:
    void RewardTotalCoins(int amount, float delay);
    // The pause comes first here, as the character screen passes it.
    void RemoveTotalCoins(float delay, int amount);
    void RewardCollectedCoins(int amount, float delay);
    // Drains the collected coins to 0.
    void RemoveCollectedCoins(float delay);

    // The counter's value after `p` (0..1) of the count from `start` to `end`: eased out, worked
    // out in float and cut toward zero, except that the last step lands exactly on `end`.
    static int CountedValue(int start, int end, float p);

  private:
    // The total counts take the change the balance has already been given, as stored.
    Engine::Routine CRRewardingTotalCoins(std::int64_t stored, float delay);
    Engine::Routine CRRemovingTotalCoins(float delay, std::int64_t stored);
    Engine::Routine CRCountingShownTotal(std::int64_t stored, float delay);
    Engine::Routine CRRewardingCollectedCoins(int amount, float delay);
    Engine::Routine CRRemoveCollectedCoins(float delay);
};

} // namespace Lumora
