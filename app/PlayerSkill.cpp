#include "app/PlayerSkill.h"

namespace Lumora
{

const std::vector<PlayerSkill>& PlayerSkill::Tiers()
{
    // A novice reacts in about a quarter of a second and misses the centre by most of a small
    // platform's radius; a casual player in half that, and closer. The expert is exact.
    static const std::vector<PlayerSkill> tiers = {
        PlayerSkill{"novice", 0.25f, 0.55f, 0.45f},
        PlayerSkill{"casual", 0.12f, 0.3f, 0.25f},
        PlayerSkill{"expert", 0.0f, 0.0f, 0.0f},
    };
    return tiers;
}

std::optional<PlayerSkill> PlayerSkill::Named(const std::string& name)
{
    for (const PlayerSkill& skill : Tiers())
    {
        if (skill.name == name)
        {
            return skill;
        }
    }
    return std::nullopt;
}

std::string PlayerSkill::TierNames()
{
    std::string names;
    for (const PlayerSkill& skill : Tiers())
    {
        names += (names.empty() ? "" : ", ") + skill.name;
    }
    return names;
}

} // namespace Lumora
