/*
 * Keeps named text values in memory and saves them as one JSON object. Load sorts the file's
 * entries: texts go to m_values, other types to m_foreign, and Save merges the two and replaces
 * the file atomically. Nothing reaches the disk until Save is called, apart from copies of
 * unusable entries, which KeepUnreadable hands to a side file at once. A file that cannot be read
 * or parsed is not touched during loading; a flag makes the next Save move it aside first.
 */
#include "engine/storage/PrefStore.h"

#include "engine/core/Log.h"
#include "engine/storage/Cipher.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"
#include "engine/storage/SideFile.h"

#include <utility>

namespace engine {
namespace {

// uniqueKeys stays false, so a file that names a key twice is still accepted, and the parser keeps
// the later value.
constexpr JsonLimits kLimits{PrefStore::kMaxFileBytes, 16};

} // namespace

PrefStore::PrefStore(std::filesystem::path file) : m_file(std::move(file)) {
    Load();
}

PrefStore PrefStore::Open(const std::filesystem::path& dataDir) {
    Files::CreateDirectories(dataDir);
    return PrefStore(dataDir / kFileName);
}

std::filesystem::path PrefStore::UnreadableFilePath() const {
    return m_file.empty() ? std::filesystem::path() : m_file.parent_path() / kUnreadableFileName;
}

void PrefStore::Load() {
    // A missing file is the normal first run: the store starts empty, with nothing logged and
    // nothing to set aside.
    if (!Files::Exists(m_file)) return;
    const std::optional<std::string> text = Files::ReadAll(m_file, kMaxFileBytes);
    if (!text) {
        Log::Error("the preferences in " + m_file.string() + " cannot be read; starting with none");
        m_setAsideBeforeSave = true;
        return;
    }
    // The parser checks the UTF-8 of every string, so whatever it accepts can be written back.
    std::string error;
    std::optional<nlohmann::json> doc = JsonInput::Parse(*text, kLimits, error);
    if (!doc || !doc->is_object()) {
        Log::Error("the preferences in " + m_file.string() + " are " +
                   (doc ? std::string("not a JSON object") : error) +
                   "; starting with none and keeping the file aside");
        m_setAsideBeforeSave = true;
        return;
    }
    for (auto& [key, value] : doc->items()) {
        if (value.is_string()) {
            m_values.emplace(key, value.get<std::string>());
        } else {
            // Kept with its JSON type so that Save writes it back unchanged: an entry "n": 3 stays
            // the number 3, while HasKey("n") is false and GetString gives no value.
            m_foreign[key] = value;
            KeepUnreadable(key, key, value.dump(), "its value is not a text");
        }
    }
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
    // nlohmann's dump throws on ill-formed UTF-8, so one bad string let in here would make every
    // later Save fail.
    if (!Cipher::IsValidUtf8(key) || !Cipher::IsValidUtf8(value)) {
        Log::Error("a preference name or value is not UTF-8 text; it was not stored");
        return false;
    }
    // Checked before anything changes, so a refused call leaves the old entry in m_foreign for
    // Save to write back.
    if (m_protected.count(key) > 0) {
        Log::Error("a preference whose unreadable value could not be copied aside is not written over");
        return false;
    }
    // The new text takes the place of the old non-text value. If that stayed, deleting the key
    // later would bring it back at the next Save.
    m_foreign.erase(std::string(key));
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
    if (DataFolder::ReadOnly()) {
        if (!m_warnedReadOnly)
            Log::Warning("the data folder is read-only for this run; preferences are not saved");
        m_warnedReadOnly = true;
        return false;
    }
    std::string setAside;
    // The move waits until there is something to write, so a run that never saves leaves the
    // unreadable file under its own name. If the move fails, the flag stays set and the next Save
    // tries again.
    if (m_setAsideBeforeSave && Files::Exists(m_file)) {
        auto aside = Files::MoveAside(m_file);
        if (!aside) {
            Log::Error("preferences not saved: the unreadable " + m_file.string() +
                       " could not be moved aside");
            return false;
        }
        setAside = aside->string();
        Log::Warning("the unreadable preferences were kept as " + setAside);
    }
    // Cleared even if the write below fails: the old file has already moved, and a retry must not
    // set aside a good file.
    m_setAsideBeforeSave = false;
    nlohmann::json doc = m_foreign;
    // Texts are laid over the foreign entries, so a text wins where both have the same name.
    for (const auto& [key, value] : m_values)
        doc[key] = value;
    // Not ASCII-escaped: names and values are UTF-8 text and go out byte for byte.
    std::string text = doc.dump(1, '\t', false);
    text.push_back('\n');
    if (!Files::WriteAtomic(m_file, text)) {
        // An empty setAside means no file was moved in this call, so the two messages tell the
        // user where the old contents are now.
        if (setAside.empty())
            Log::Error("preferences not saved; " + m_file.string() + " keeps its previous contents");
        else
            Log::Error("preferences not saved; the previous contents are in " + setAside + " and " +
                       m_file.string() + " is not written yet");
        return false;
    }
    return true;
}

// Returns false only when the copy to the side file fails; the key is then protected and SetString
// refuses it for the life of this store. `key` is what gets protected, while `name` is what the
// log and the side file show; Load passes the same text for both.
bool PrefStore::KeepUnreadable(std::string_view key, std::string_view name, std::string_view storedText,
                               std::string_view why) {
    const std::string what = "the saved entry " + JsonInput::Printable(name) + " cannot be used (" +
                             std::string(why) + ")";
    const std::filesystem::path side = UnreadableFilePath();
    if (side.empty()) { // in memory only: nothing on disk to lose
        Log::Warning(what);
        return true;
    }
    // Checked before the side file is touched, since it lies in the same folder as the
    // preferences; the entry needs no protection because Save refuses to write as well.
    if (DataFolder::ReadOnly()) {
        Log::Warning(what + "; this run saves nothing, so it stays as it is");
        return true;
    }
    std::string slot;
    if (!SideFile::Add(side, name, storedText, slot)) {
        m_protected.emplace(key);
        Log::Error(what + "; it could not be copied to " + side.string() + ", so it is not written over");
        return false;
    }
    Log::Warning(what + "; its stored text was kept in " + side.string() + " as \"" +
                 JsonInput::Printable(slot) + "\"");
    return true;
}

} // namespace engine
