/*
 * Appends analytics events to a local file, one JSON object per line. Events first join the queue
 * m_kept under m_mutex; while collection is enabled the queue is written out at once, otherwise it
 * waits for the switch. Lines that could not be written stay queued for the next event or the next
 * enabling. The dependency check opens the file the same way a write does, so its answer reflects
 * a real attempt.
 */
#include "engine/sdk/AnalyticsDesktop.h"

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The milliseconds are the remainder of the count since the epoch: 1700000000123 gives .123.
// gmtime_r fills a local struct, so no static buffer is shared between threads.
std::string NowUtc() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

} // namespace

AnalyticsDesktop::AnalyticsDesktop(std::filesystem::path folder, std::filesystem::path relative,
                                   std::size_t maxFileBytes)
    : m_folder(std::move(folder)), m_relative(std::move(relative)), m_file(m_folder / m_relative),
      m_maxFileBytes(maxFileBytes) {}

AnalyticsDesktop::AnalyticsDesktop(const std::filesystem::path& file, std::size_t maxFileBytes)
    : AnalyticsDesktop(file.parent_path(), file.filename(), maxFileBytes) {}

// Returns a descriptor the caller must close, or -1 after logging the reason. For "logs/a.jsonl"
// it opens m_folder, then logs inside it, then a.jsonl inside that, holding one folder descriptor
// at a time.
int AnalyticsDesktop::OpenForAppend() const {
    // Callers build the reason text before this runs, so closing dir cannot overwrite the errno it
    // came from.
    const auto fail = [&](const std::string& why, int dir) {
        if (dir >= 0) ::close(dir);
        Log::Warning("analytics: cannot write " + m_file.string() + ": " + why);
        return -1;
    };
    if (m_relative.empty() || m_relative.is_absolute()) return fail("not a name inside its folder", -1);
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the open below fails and
    // reports it.
    if (!m_folder.empty()) std::filesystem::create_directories(m_folder, ec);
    int dir = ::open(m_folder.empty() ? "." : m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return fail(std::strerror(errno), -1);
    // Each folder of the name is opened (made when missing) in the one before, never through a link.
    const std::filesystem::path name = m_relative.filename();
    for (const auto& part : m_relative.parent_path()) {
        if (part.empty() || part == ".") continue;
        if (part == "..") return fail("\"..\" leads out of the folder", dir);
        // EEXIST is fine here, since the openat that follows decides whether the existing entry is
        // a real folder.
        if (::mkdirat(dir, part.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno), dir);
        const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return fail(part.string() + " is not a folder (" + std::strerror(errno) + ")", dir);
        ::close(dir);
        dir = next;
    }
    // O_NONBLOCK: a FIFO in its place fails now instead of waiting for a reader.
    const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            0600);
    if (fd < 0) return fail(std::strerror(errno), dir);
    ::close(dir);
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the answer holds for the very file
    // that will be written.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file", -1);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// The check's thread uses this object, and destroying a joinable std::thread would terminate the
// program.
AnalyticsDesktop::~AnalyticsDesktop() {
    WaitForCheck();
}

void AnalyticsDesktop::WaitForCheck() {
    if (m_check.joinable()) m_check.join();
}

// An earlier check is joined first, because assigning over a running std::thread terminates. For
// the same reason done must not start another check: it would be joining its own thread.
void AnalyticsDesktop::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    WaitForCheck();
    auto check = [this, done = std::move(done)] {
        bool writable = false;
        if (DataFolder::ReadOnly()) {
            // Opening also creates the file when it is missing, so a successful check can leave an
            // empty one behind.
            Log::Warning("analytics: the data folder is read-only for this run; events are not collected");
        } else if (const int fd = OpenForAppend(); fd >= 0) {
            writable = true;
            ::close(fd);
        } else {
            Log::Warning("analytics: events are not collected");
        }
        if (done) done(writable ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    };
#ifdef __EMSCRIPTEN__
    check(); // the page has one thread; the file is in the page's memory, so this is quick
#else
    m_check = std::thread(std::move(check));
#endif
}

// The lock lets the check's callback flip the switch on its thread while the main thread logs.
// Enabling writes out what queued up while collection was off.
void AnalyticsDesktop::SetAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(m_mutex);
    m_enabled = enabled;
    if (m_enabled) WriteKept();
}

void AnalyticsDesktop::LogEvent(const std::string& name, const std::string& parameterName,
                                const std::string& parameterValue) {
    Add(nlohmann::json{
        {"time", NowUtc()}, {"name", name}, {"param", parameterName}, {"value", parameterValue}}
            .dump());
}

void AnalyticsDesktop::LogEvent(const std::string& name) {
    Add(nlohmann::json{{"time", NowUtc()}, {"name", name}, {"param", nullptr}, {"value", nullptr}}.dump());
}

// One line is added per call, so dropping a single oldest line is enough to return to kMaxKept.
void AnalyticsDesktop::Add(std::string line) {
    std::lock_guard lock(m_mutex);
    m_kept.push_back(std::move(line));
    if (m_kept.size() > kMaxKept) m_kept.pop_front();
    if (m_enabled) WriteKept();
}

// The caller must hold m_mutex, as both Add and SetAnalyticsCollectionEnabled do.
void AnalyticsDesktop::WriteKept() {
    if (m_kept.empty() || DataFolder::ReadOnly()) return;
    const int fd = OpenForAppend();
    if (fd < 0) return; // kept for a later try
    std::string text;
    for (auto& line : m_kept) text += line + '\n';
    std::size_t written = 0;
    // write may take only part of the text, so the loop goes on from where it stopped; an
    // interrupted call is repeated, any other failure ends it.
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // The lines written whole are done; the rest are kept for a later try.
    std::size_t done = 0;
    // The 1 counts the newline. With lines of 10 and 20 characters and 15 bytes written, the first
    // (11) is removed and the second, which would need 32, stays.
    while (!m_kept.empty() && done + m_kept.front().size() + 1 <= written) {
        done += m_kept.front().size() + 1;
        m_kept.pop_front();
    }
    if (!m_kept.empty()) return;
    KeepWithinBound();
    Files::Persist();
}

// Cutting to half the bound rather than to the bound itself leaves space for many appends before
// the next rewrite.
void AnalyticsDesktop::KeepWithinBound() {
    if (m_maxFileBytes == 0) return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(m_file, ec);
    if (ec || size <= m_maxFileBytes) return;
    std::optional<std::string> text = Files::ReadAll(m_file, std::max<std::size_t>(size, Files::kDefaultMaxBytes));
    if (!text) return;
    // The newest whole lines that fit in half the bound.
    const std::size_t room = m_maxFileBytes / 2;
    std::size_t start = text->size() > room ? text->size() - room : 0;
    if (start > 0) {
        // Searching from start - 1 keeps a line that begins exactly at start. With 120 bytes and a
        // bound of 100, start is 70: a newline at 69 leaves it at 70, while one first found at 75
        // moves it to 76. With no newline left, nothing is kept.
        const std::size_t lineStart = text->find('\n', start - 1);
        start = lineStart == std::string::npos ? text->size() : lineStart + 1;
    }
    if (!Files::WriteAtomic(m_file, std::string_view(*text).substr(start)))
        Log::Warning("analytics: cannot shorten " + m_file.string());
}

} // namespace engine
