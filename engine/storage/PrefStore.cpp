#include "engine/storage/PrefStore.h"

#include "engine/core/Log.h"
#include "engine/storage/Cipher.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace engine {

PrefStore::PrefStore(std::filesystem::path file) : m_file(std::move(file)) {
    Load();
}

PrefStore& PrefStore::Current() {
    static PrefStore store;
    return store;
}

void PrefStore::Open(const std::filesystem::path& dataDir) {
    Files::CreateDirectories(dataDir);
    Current() = PrefStore(dataDir / kFileName);
}

void PrefStore::Load() {
    if (!Files::Exists(m_file)) return;
    const std::optional<std::string> text = Files::ReadAll(m_file);
    if (!text) {
        Log::Error("the preferences in " + m_file.string() + " cannot be read; starting with none");
        m_setAsideBeforeSave = true;
        return;
    }
    // The parser checks the UTF-8 of every string, so whatever it accepts can be written back.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    bool usable = doc.is_object();
    if (usable) {
        for (const auto& [key, value] : doc.items())
            usable = usable && value.is_string();
    }
    if (!usable) {
        Log::Error("the preferences in " + m_file.string() +
                   " are not a JSON object of texts; starting with none and keeping the file aside");
        m_setAsideBeforeSave = true;
        return;
    }
    for (const auto& [key, value] : doc.items())
        m_values.emplace(key, value.get<std::string>());
}

bool PrefStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

std::optional<std::string> PrefStore::GetString(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
    if (!Cipher::IsValidUtf8(key) || !Cipher::IsValidUtf8(value)) {
        Log::Error("a preference name or value is not UTF-8 text; it was not stored");
        return false;
    }
    const auto it = m_values.find(key);
    if (it != m_values.end())
        it->second = value;
    else
        m_values.emplace(std::string(key), std::string(value));
    return true;
}

void PrefStore::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    if (it != m_values.end()) m_values.erase(it);
}

bool PrefStore::Save() {
    if (m_file.empty()) {
        if (!m_warnedInMemory)
            Log::Warning("the preference store has no data folder; preferences are not saved");
        m_warnedInMemory = true;
        return false;
    }
    if (m_setAsideBeforeSave && Files::Exists(m_file)) {
        if (!SetAsideUnreadableFile()) {
            Log::Error("preferences not saved: the unreadable " + m_file.string() +
                       " could not be moved aside");
            return false;
        }
    }
    m_setAsideBeforeSave = false;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : m_values)
        doc[key] = value;
    // Not ASCII-escaped: names and values are UTF-8 text and go out byte for byte.
    std::string text = doc.dump(1, '\t', false);
    text.push_back('\n');
    if (!Files::WriteAtomic(m_file, text)) {
        Log::Error("preferences not saved; " + m_file.string() + " keeps its previous contents");
        return false;
    }
    return true;
}

bool PrefStore::SetAsideUnreadableFile() {
    auto aside = Files::MoveAside(m_file);
    if (!aside) return false;
    Log::Warning("the unreadable preferences were kept as " + aside->string());
    return true;
}

} // namespace engine
