#pragma once
// The game's saved values (sound switch, best score) as text, cached in memory and written
// through EncryptPlayerPrefs the moment they are set. Owned by the game manager; main thread only.
#include "core/EncryptPlayerPrefs.h"
#include "core/GameEnums.h"

#include <array>
#include <map>
#include <optional>
#include <string>

class GameData {
public:
    // Loads every saved value (a missing, empty or damaged entry gives its default) and writes
    // them all straight back, so a first run stores "1" (sound on) and "0" (best score).
    // `prefs` (and the store under it) must outlive this.
    explicit GameData(EncryptPlayerPrefs prefs);

    // Caches the text as given and writes the key through at once (as its integer value, see
    // SaveData).
    void SetValue(GameDataKey saveKey, const std::string& value);
    // The cached text: exactly as last set, or as loaded at start-up.
    std::string GetValue(GameDataKey saveKey) const;
    // Writes every key, in the order of m_saveKey.
    void AllSaveData();

private:
    // Stores the cached text under `saveKey` as a 32-bit integer in normal decimal form; a text
    // that is not such an integer is stored as "0".
    void SaveData(const std::string& saveKey);
    // The stored text, or no value when it is missing, empty or unreadable.
    std::optional<std::string> GetData(const std::string& saveKey);

    EncryptPlayerPrefs m_prefs;
    std::array<std::string, kGameDataKeyNames.size()> m_saveKey;
    std::map<std::string, std::string> m_dataDic;
    std::array<std::string, kGameDataKeyNames.size()> m_defaultValue;
};
