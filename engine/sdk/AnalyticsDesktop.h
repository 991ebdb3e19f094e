#pragma once
// The analytics SDK shipped on desktop: every event becomes one JSON line
//   {"time": ISO 8601 UTC with milliseconds, "name": ..., "param": ..., "value": ...}
// appended to a file (analytics.jsonl in the persistent data folder by default; "param" and
// "value" are null for an event without a parameter). The file and the folders of its relative
// name are opened (and made) inside their folder without following a link: a link planted at the
// file or at one of those folders is an error, never a way out of the folder. While the data
// folder is read-only for this run (another game holds it) nothing is created or written: the
// check reports UnavailableOther.
// Collection starts switched off. The dependency check runs on a thread of its own: it reports
// Available when the file can be opened for appending, else UnavailableOther. Events logged
// while collection is off are kept (at most kMaxKept, the oldest are dropped past that) and
// written, in order, when collection is switched on.
// A file may be given a bound (maxFileBytes, 0 = none, as on desktop): once an append takes it
// past the bound, the oldest lines go and the newest that fit in half the bound stay (written
// atomically), so the file never grows without end. The browser page keeps the file in the
// browser's storage (IndexedDB, copied after every append, so the lines survive a reload),
// bounded by kPageMaxFileBytes: the browser copies the whole file each time and its storage
// is small.
#include "engine/sdk/Analytics.h"

#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class AnalyticsDesktop : public Analytics {
public:
    static constexpr std::size_t kMaxKept = 1000;
    static constexpr std::size_t kPageMaxFileBytes = 256u << 10;

    // The file `relative` (a relative name, maybe with folders) inside `folder`.
    AnalyticsDesktop(std::filesystem::path folder, std::filesystem::path relative, std::size_t maxFileBytes = 0);
    // The file's own folder and name.
    explicit AnalyticsDesktop(const std::filesystem::path& file, std::size_t maxFileBytes = 0);
    ~AnalyticsDesktop() override; // waits for the dependency check
    AnalyticsDesktop(const AnalyticsDesktop&) = delete;
    AnalyticsDesktop& operator=(const AnalyticsDesktop&) = delete;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override;
    void LogEvent(const std::string& name) override;

    const std::filesystem::path& File() const { return m_file; }
    // Waits until the dependency check (when one was started) has completed.
    void WaitForCheck();

private:
    void Add(std::string line);
    // The file opened for appending (made with its folders when missing), or -1 (logged).
    int OpenForAppend() const;
    void WriteKept(); // m_mutex held
    void KeepWithinBound(); // m_mutex held

    std::filesystem::path m_folder;
    std::filesystem::path m_relative;
    std::filesystem::path m_file; // m_folder / m_relative
    std::size_t m_maxFileBytes;
    std::thread m_check;
    std::mutex m_mutex; // the check's thread and the main thread both reach the switch and queue
    bool m_enabled = false;
    std::deque<std::string> m_kept;
};

} // namespace engine
