/*
 * Keeps named text values encrypted in a preference store. SetString hashes the key into an entry
 * name, encrypts the value and stores it as Base64; GetString undoes these steps and checks the
 * result of each. Both take the name from PrefName and the cipher key from the MD5 of TextKey, so
 * changing one side alone would make existing entries unreadable.
 */
#include "core/EncryptPlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/Cipher.h"
#include "engine/storage/PrefStore.h"

#include <utility>

using engine::Cipher;

namespace {

// The digest is raw bytes that may include zeros, so the length is passed explicitly.
std::string DigestBytes(const Cipher::Digest& digest) {
    return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

} // namespace

EncryptPlayerPrefs::EncryptPlayerPrefs(engine::PrefStore& store, std::string textKey)
    : m_store(store), m_textKey(std::move(textKey)) {}

std::string EncryptPlayerPrefs::PrefName(std::string_view key) {
    return Cipher::DecodeUtf8Lossy(DigestBytes(Cipher::Md5(key)));
}

void EncryptPlayerPrefs::SetString(const std::string& key, const std::string& value) {
    const std::string name = PrefName(key);
    const std::optional<std::string> cipher = Cipher::EncryptTripleDes(Cipher::Md5(TextKey()), value);
    if (!cipher) {
        engine::Log::Error("cannot encrypt the saved value " + key + "; it keeps its previous value");
        return;
    }
    const std::string stored = Cipher::EncodeBase64(*cipher);
    auto& store = m_store;
    // When the store returns false, nothing is saved to disk and no write is traced.
    if (!store.SetString(name, stored)) return;
    store.Save();
    engine::Trace::Emit("pref_write", {{"name", key}, {"value", stored}});
}

std::optional<std::string> EncryptPlayerPrefs::GetString(const std::string& key) {
    auto& store = m_store;
    const std::string name = PrefName(key);
    const std::optional<std::string> stored = store.GetString(name);
    if (!stored) return std::nullopt;
    // What cannot be read is copied aside before anything may write over it.
    const auto unreadable = [&](const char* why) -> std::optional<std::string> {
        // The plain key goes along because the entry name is a hash, from which it cannot be
        // recovered.
        store.KeepUnreadable(name, key, *stored, why);
        return std::nullopt;
    };
    const std::optional<std::string> cipher = Cipher::DecodeBase64(*stored);
    if (!cipher) return unreadable("not Base64 text; treated as missing");
    std::optional<std::string> plain = Cipher::DecryptTripleDes(Cipher::Md5(TextKey()), *cipher);
    if (!plain) return unreadable("does not decrypt: wrong length, padding or text key; treated as missing");
    // Under a wrong key the padding can still come out right by chance, so the text itself is
    // checked too.
    if (!Cipher::IsValidUtf8(*plain)) return unreadable("decrypts to bytes that are not UTF-8 text; treated as missing");
    return plain;
}

void EncryptPlayerPrefs::DeleteKey(const std::string& key) {
    auto& store = m_store;
    const std::string name = PrefName(key);
    if (!store.HasKey(name)) return;
    store.DeleteKey(name);
    store.Save();
}
