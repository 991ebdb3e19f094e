#pragma once
// The platform's key/value preference store: text names to text values, kept in memory and saved
// as one JSON object in "prefs.json" in the persistent data folder. Saving is atomic (see
// Files::WriteAtomic), so a crash or a full disk leaves the previous file as it was.
//
// Nothing stored is destroyed unseen:
// - an entry whose value is not a text is kept as it is (written back on every save, never
//   offered as a value) and its JSON is added to the side file "prefs.unreadable.json";
// - callers that find an entry they cannot use (EncryptPlayerPrefs: it does not decrypt) add its
//   stored text there with KeepUnreadable before they write over it;
// - a prefs.json that cannot be read as an object at all (or is larger than kMaxFileBytes or
//   nested too deep) is logged and read as empty; before the first save replaces it, it is moved
//   aside to "prefs.json.bad" (or "prefs.json.bad.N" when that name is taken).
// While the data folder is read-only for this run (DataFolder::ReadOnly) nothing is written.
// Failures are logged, never thrown. Main thread only.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class PrefStore {
public:
    static constexpr std::string_view kFileName = "prefs.json";
    static constexpr std::string_view kUnreadableFileName = "prefs.unreadable.json";
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // A store that lives in memory only; Save() reports failure.
    PrefStore() = default;
    // Loads `file` (a missing file is an empty store).
    explicit PrefStore(std::filesystem::path file);

    // The store of the data folder `dataDir` (created when missing). The runner opens the run's
    // one at start-up and hands it to the game by reference.
    static PrefStore Open(const std::filesystem::path& dataDir);

    bool HasKey(std::string_view key) const;
    std::optional<std::string> GetString(std::string_view key) const;
    // Keys and values must be well-formed UTF-8 (they are written to JSON as text); anything else
    // is logged and refused with false, as is a write to a protected entry (see KeepUnreadable).
    // Takes effect in memory; Save() makes it persistent.
    bool SetString(std::string_view key, std::string_view value);
    // Removes the entry if there is one.
    void DeleteKey(std::string_view key);
    // Writes every entry to the file now; false (and logged) when it could not be written, in
    // which case the file keeps its previous contents.
    bool Save();

    // Adds `name` -> `storedText` to prefs.unreadable.json next to the store (an entry already
    // there is never replaced: a different text under a taken name goes in as "name (2)", ...)
    // and logs it with `why`. When that copy cannot be made, the entry `key` is protected for
    // the rest of the run (SetString refuses it), so it is not written over; returns false then.
    bool KeepUnreadable(std::string_view key, std::string_view name, std::string_view storedText,
                        std::string_view why);

    // The backing file; empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return m_file; }
    std::filesystem::path UnreadableFilePath() const;
    // Every text entry, by name.
    const std::map<std::string, std::string, std::less<>>& Entries() const { return m_values; }

private:
    void Load();
    bool SetAsideUnreadableFile();

    std::filesystem::path m_file;
    std::map<std::string, std::string, std::less<>> m_values;
    // Entries whose values are not texts: kept as they are and written back.
    nlohmann::json m_foreign = nlohmann::json::object();
    std::set<std::string, std::less<>> m_protected;
    // The file on disk holds something Load could not use; keep it before overwriting it.
    bool m_setAsideBeforeSave = false;
    bool m_warnedInMemory = false;
    bool m_warnedReadOnly = false;
};

} // namespace engine
