#include "engine/sdk/AnalyticsDesktop.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>

namespace engine {

namespace {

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

AnalyticsDesktop::AnalyticsDesktop(std::filesystem::path file, std::size_t maxFileBytes)
    : m_file(std::move(file)), m_maxFileBytes(maxFileBytes) {}

AnalyticsDesktop::~AnalyticsDesktop() {
    WaitForCheck();
}

void AnalyticsDesktop::WaitForCheck() {
    if (m_check.joinable()) m_check.join();
}

void AnalyticsDesktop::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    WaitForCheck();
    auto check = [this, done = std::move(done)] {
        std::error_code ec;
        if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
        bool writable = static_cast<bool>(std::ofstream(m_file, std::ios::app | std::ios::binary));
        if (!writable)
            Log::Warning("analytics: cannot write " + m_file.string() + "; events are not collected");
        if (done) done(writable ? DependencyStatus::Available : DependencyStatus::UnavailableOther);
    };
#ifdef __EMSCRIPTEN__
    check(); // the page has one thread; the file is in the page's memory, so this is quick
#else
    m_check = std::thread(std::move(check));
#endif
}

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

void AnalyticsDesktop::Add(std::string line) {
    std::lock_guard lock(m_mutex);
    m_kept.push_back(std::move(line));
    if (m_kept.size() > kMaxKept) m_kept.pop_front();
    if (m_enabled) WriteKept();
}

void AnalyticsDesktop::WriteKept() {
    if (m_kept.empty()) return;
    std::ofstream out(m_file, std::ios::app | std::ios::binary);
    if (!out) return; // kept for a later try
    for (auto& line : m_kept)
        out << line << '\n';
    out.flush();
    if (!out) return;
    m_kept.clear();
    out.close();
    KeepWithinBound();
    Files::Persist();
}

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
        const std::size_t lineStart = text->find('\n', start - 1);
        start = lineStart == std::string::npos ? text->size() : lineStart + 1;
    }
    if (!Files::WriteAtomic(m_file, std::string_view(*text).substr(start)))
        Log::Warning("analytics: cannot shorten " + m_file.string());
}

} // namespace engine
