#pragma once
// The platform's key/value preference store: text names to text values, kept in memory and saved
// as one JSON object of strings in "prefs.json" in the persistent data folder. Saving is atomic
// (see Files::WriteAtomic), so a crash or a full disk leaves the previous file as it was.
// A prefs.json that cannot be read as such an object is logged and read as empty; before the
// first save replaces it, it is moved aside to "prefs.json.bad" (or "prefs.json.bad.N" when that
// name is taken), so nothing stored is destroyed unseen. Failures are logged, never thrown.
// Main thread only.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PrefStore {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    // A store that lives in memory only; Save() reports failure.
    PrefStore() = default;
    // Loads `file` (a missing file is an empty store).
    explicit PrefStore(std::filesystem::path file);

    // The process-wide store the game uses. Until Open is called it is an in-memory store.
    static PrefStore& Current();
    // Replaces the current store with the one in `dataDir` (created when missing). The runner
    // calls it once at start-up with the persistent data folder; tests call it with a temporary
    // folder. References from Current() stay valid.
    static void Open(const std::filesystem::path& dataDir);

    bool HasKey(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    // Keys and values must be well-formed UTF-8 (they are written to JSON as text); anything else
    // is logged and refused with false. Takes effect in memory; Save() makes it persistent.
    bool SetString(std::string_view key, std::string_view value);
    // Removes the entry if there is one.
    void DeleteKey(std::string_view key);
    // Writes every entry to the file now; false (and logged) when it could not be written, in
    // which case the file keeps its previous contents.
    bool Save();

    // The backing file; empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return m_file; }
    // Every entry, by name.
    const std::map<std::string, std::string, std::less<>>& Entries() const { return m_values; }

private:
    void Load();
    bool SetAsideUnreadableFile();

    std::filesystem::path m_file;
    std::map<std::string, std::string, std::less<>> m_values;
    // The file on disk holds something Load could not use; keep it before overwriting it.
    bool m_setAsideBeforeSave = false;
    bool m_warnedInMemory = false;
};

} // namespace engine
