#pragma once

#include <cstddef>
#include <string>

namespace Engine
{

// The game's music is "music_N", N from 1 to 99 with no leading zero; `number` receives N. The
// designer data names no other music, and the synthesiser makes no other, so the data check and
// the synthesiser read the name through this one rule.
inline bool ParseMusicName(const std::string& clipName, int& number)
{
    const std::string prefix = "music_";
    if (clipName.size() <= prefix.size() || clipName.size() > prefix.size() + 2 ||
        clipName.compare(0, prefix.size(), prefix) != 0 || clipName[prefix.size()] == '0')
    {
        return false;
    }
    int value = 0;
    for (std::size_t i = prefix.size(); i < clipName.size(); ++i)
    {
        if (clipName[i] < '0' || clipName[i] > '9')
        {
            return false;
        }
        value = value * 10 + (clipName[i] - '0');
    }
    number = value;
    return true;
}

} // namespace Engine
