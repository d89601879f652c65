#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Lumora
{

// How well the built-in player steers, modelled on people: how late it sees where the next
// platform is, how far off its aim wanders, and a habit of pulling too hard or too softly. The
// strongest tier is the player as it always was, with no error of any kind, so its runs stay the
// same step for step.
struct PlayerSkill
{
    std::string name = "expert";
    // Seconds between the ball's surroundings changing and the player acting on it.
    float reactionSeconds = 0.0f;
    // How far off (in world units, one standard deviation) the player aims at a platform; the
    // error is drawn anew for every jump and drifts a little within it.
    float aimNoise = 0.0f;
    // The largest habit a player of the tier may have: each player draws one steering factor
    // from 1 - habit to 1 + habit for the whole run (below 1 under-steers, above over-steers).
    float steeringHabit = 0.0f;

    // True for the player with no error at all.
    bool Flawless() const { return reactionSeconds <= 0.0f && aimNoise <= 0.0f && steeringHabit <= 0.0f; }

    // The named tiers, weakest first: "novice", "casual", "expert".
    static const std::vector<PlayerSkill>& Tiers();
    static std::optional<PlayerSkill> Named(const std::string& name);
    // "novice, casual, expert", for messages.
    static std::string TierNames();
};

} // namespace Lumora
