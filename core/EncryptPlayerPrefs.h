#pragma once
// The saved-data encoding over a preference store (the run's engine::PrefStore). An entry's
// name is MD5 of the key's UTF-8 bytes, decoded back to text as UTF-8 with U+FFFD for every
// maximal ill-formed subpart (see engine::Cipher::DecodeUtf8Lossy); its value is the Base64 text
// of the value's UTF-8 bytes under two-key Triple DES (ECB, PKCS#7) keyed by MD5 of the text key.
// Entries written by one build must stay readable by the next: none of this may change.
// Holds nothing but the store it works on and the text key; main thread only.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class PrefStore;
}

class EncryptPlayerPrefs {
public:
    // The text key the game ships with; a settings file may replace it ("encrypt_key").
    static constexpr std::string_view DEFAULT_ENCRYPT_KEY = "k7rw2n9tz4bq8hvc";

    // The entries of `store` (which must outlive this) under `textKey`, used for every write and
    // read: entries written under another key do not read.
    explicit EncryptPlayerPrefs(engine::PrefStore& store,
                                std::string textKey = std::string(DEFAULT_ENCRYPT_KEY));
    const std::string& TextKey() const { return m_textKey; }
    engine::PrefStore& Store() const { return m_store; }

    // Stores the encrypted `value` under the entry name of `key` and saves the store to disk at
    // once. Every write traces "pref_write" with the plain key name and the
    // stored Base64 text.
    void SetString(const std::string& key, const std::string& value);
    // The decrypted text, or no value when there is no entry. An entry that is not Base64, does
    // not decrypt to correctly padded data or is not UTF-8 text also gives no value, with a log
    // warning: a damaged saved value must never stop the game. Its stored text is first copied
    // to the store's side file (PrefStore::KeepUnreadable), so a later write loses nothing.
    std::optional<std::string> GetString(const std::string& key);
    // Deletes the entry and saves the store, if there is an entry; otherwise does nothing.
    void DeleteKey(const std::string& key);

    // The preference-store name of the entry for `key`: at most 16 characters, valid UTF-8.
    static std::string PrefName(std::string_view key);

private:
    engine::PrefStore& m_store;
    std::string m_textKey;
};
