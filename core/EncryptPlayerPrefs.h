#pragma once
// The saved-data encoding over the preference store (engine::PrefStore::Current()). An entry's
// name is MD5 of the key's UTF-8 bytes, decoded back to text as UTF-8 with U+FFFD for every
// maximal ill-formed subpart (see engine::Utf8); its value is the Base64 text
// of the value's UTF-8 bytes under two-key Triple DES (ECB, PKCS#7) keyed by MD5 of the text key.
// Entries written by one build must stay readable by the next: none of this may change.
// Static; main thread only.
#include <optional>
#include <string>
#include <string_view>

class EncryptPlayerPrefs {
public:
    // The text key the game ships with; a settings file may replace it through SetTextKey.
    static constexpr std::string_view DEFAULT_ENCRYPT_KEY = "k7rw2n9tz4bq8hvc";

    // Used for every later write and read. Entries written under another key no longer read.
    static void SetTextKey(std::string textKey);
    static const std::string& TextKey();

    // Stores the encrypted `value` under the entry name of `key` and saves the store to disk at
    // once. Every write traces "pref_write" with the plain key name and the
    // stored Base64 text.
    static void SetString(const std::string& key, const std::string& value);
    // The decrypted text, or no value when there is no entry. An entry that is not Base64, does
    // not decrypt to correctly padded data or is not UTF-8 text also gives no value, with a log
    // warning: a damaged saved value must never stop the game. Its stored text is first copied
    // to the store's side file (PrefStore::KeepUnreadable), so a later write loses nothing.
    static std::optional<std::string> GetString(const std::string& key);
    // Deletes the entry and saves the store, if there is an entry; otherwise does nothing.
    static void DeleteKey(const std::string& key);

    // The preference-store name of the entry for `key`: at most 16 characters, valid UTF-8.
    static std::string PrefName(std::string_view key);
};
