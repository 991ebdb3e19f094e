/*
 * Holds the saved values as text in a map and mirrors them to encrypted storage. The constructor
 * fills the map from storage or the defaults and writes everything back; after that SetValue
 * updates the map first and storage second. GetValue reads only the map, whose text can differ
 * from the integer that was stored.
 */
#include "core/GameData.h"

#include "core/EncryptPlayerPrefs.h"
#include "core/NumberText.h"
#include "engine/storage/PrefStore.h"

#include <cstddef>

// Defaults pair with kGameDataKeyNames by position: "1" for SETTING_SOUND, "0" for BEST_SCORE. A
// new key needs its default in the same place.
GameData::GameData(EncryptPlayerPrefs prefs) : m_prefs(std::move(prefs)), m_defaultValue{"1", "0"} {
    for (std::size_t i = 0; i < kGameDataKeyNames.size(); ++i)
        m_saveKey[i] = std::string(kGameDataKeyNames[i]);
    for (std::size_t i = 0; i < m_saveKey.size(); ++i) {
        const std::optional<std::string> stored = GetData(m_saveKey[i]);
        m_dataDic[m_saveKey[i]] = stored ? *stored : m_defaultValue[i];
        // A value that is not a number is shown as it is but saved as 0 just below: keep the
        // stored text first.
        if (stored && !ParseInt32(*stored)) {
            const std::string name = EncryptPlayerPrefs::PrefName(m_saveKey[i]);
            auto& store = m_prefs.Store();
            // The copy is the raw entry, still encrypted, not the decrypted text.
            store.KeepUnreadable(name, m_saveKey[i], store.GetString(name).value_or(""),
                                 "it decrypts to a text that is not a whole number");
        }
    }
    AllSaveData();
}

void GameData::SetValue(GameDataKey saveKey, const std::string& value) {
    const std::string name(ToString(saveKey));
    m_dataDic[name] = value;
    SaveData(name);
}

std::string GameData::GetValue(GameDataKey saveKey) const {
    return m_dataDic.at(std::string(ToString(saveKey)));
}

void GameData::AllSaveData() {
    for (const std::string& saveKey : m_saveKey)
        SaveData(saveKey);
}

void GameData::SaveData(const std::string& saveKey) {
    // A cached "abc" is stored as "0", while the map goes on holding "abc".
    const int value = ParseInt32(m_dataDic[saveKey]).value_or(0);
    m_prefs.SetString(saveKey, std::to_string(value));
}

std::optional<std::string> GameData::GetData(const std::string& saveKey) {
    std::optional<std::string> value = m_prefs.GetString(saveKey);
    if (value && value->empty()) return std::nullopt;
    return value;
}
