#pragma once

// Stored keys that several parts of the game share.
class StoredSettingsKey
{
  public:
    static constexpr const char* SAVED_LEVEL_PPK = "LUMORA_SAVED_LEVEL";
    static constexpr const char* SELECTED_CHARACTER_PPK = "LUMORA_CURRENT_CHARACTER";
    static constexpr const char* SOUND_PPK = "SOUND_KEY";
    static constexpr const char* MUSIC_PPK = "MUSIC_KEY";
};
