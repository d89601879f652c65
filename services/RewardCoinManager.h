#pragma once

#include "engine/Behaviour.h"

namespace Lumora
{

// Makes the coin counters roll instead of jumping: each grant or charge counts the total or the
// collected coins up or down over half a second, after an optional pause. It lives with the
// service registry, so a count that is under way finishes even across a scene change.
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
    Engine::Routine CRRewardingTotalCoins(int amount, float delay);
    Engine::Routine CRRemovingTotalCoins(float delay, int amount);
    Engine::Routine CRRewardingCollectedCoins(int amount, float delay);
    Engine::Routine CRRemoveCollectedCoins(float delay);
};

} // namespace Lumora
