#pragma once

#include "engine/StoredSettings.h"

#include <algorithm>
#include <limits>

namespace Lumora
{

// Stored keys that several parts of the game share.
class StoredSettingsKey
{
  public:
    // The last level a record of the table can serve (its maxLevel is exclusive).
    static constexpr int LastLevel = 2147483646;

    // The saved level, read into the levels the table serves: a hand-edited or damaged value (0,
    // -5, a string) would otherwise play a level without a record and without platforms, forever.
    static int SavedLevel(const Engine::StoredSettings& settings)
    {
        return std::clamp(settings.GetInt(SAVED_LEVEL_PPK, 1), 1, LastLevel);
    }

    // What the store must refuse as damaged when it reads a file: the game never stores a coin
    // total below 0, so one is a hand edit or a damaged file, never a debt.
    static void DeclareRanges(Engine::StoredSettings& settings)
    {
        settings.DeclareRange(TOTAL_COINS_PPK, 0, std::numeric_limits<int>::max());
    }

    static constexpr const char* SAVED_LEVEL_PPK = "LUMORA_SAVED_LEVEL";
    static constexpr const char* SELECTED_CHARACTER_PPK = "LUMORA_CURRENT_CHARACTER";
    static constexpr const char* SOUND_PPK = "SOUND_KEY";
    static constexpr const char* MUSIC_PPK = "MUSIC_KEY";
    static constexpr const char* TOTAL_COINS_PPK = "TOTALCOINS";
};

} // namespace Lumora
