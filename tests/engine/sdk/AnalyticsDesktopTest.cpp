// The desktop analytics SDK: JSON lines in its file, nothing written before collection is on,
// what came before written once it is, and a file that cannot be written leaves collection off.
#include "engine/sdk/AnalyticsDesktop.h"
#include "engine/storage/DataFolder.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <sstream>

using testkit::TempFolder;

namespace {

std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(TempFolder::Read(file));
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

} // namespace

TEST(AnalyticsDesktop, EventsBeforeTheCheckAreKeptAndWrittenInOrderOnceCollectionIsOn) {
    TempFolder tmp;
    auto file = tmp / "logs" / "analytics.jsonl";
    engine::AnalyticsDesktop sdk(file);
    sdk.LogEvent("home", "home_bt_ourgames", "button_click");
    sdk.LogEvent("launch");
    EXPECT_FALSE(std::filesystem::exists(file));

    std::atomic<engine::DependencyStatus> status{engine::DependencyStatus::UnavailableOther};
    sdk.CheckAndFixDependenciesAsync([&](engine::DependencyStatus result) {
        status = result;
        if (result == engine::DependencyStatus::Available) sdk.SetAnalyticsCollectionEnabled(true);
    });
    sdk.WaitForCheck();
    EXPECT_EQ(status.load(), engine::DependencyStatus::Available);
    sdk.LogEvent("result", "result_bt_share", "button_click");

    auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "home");
    EXPECT_EQ(lines[0]["param"], "home_bt_ourgames");
    EXPECT_EQ(lines[0]["value"], "button_click");
    EXPECT_EQ(lines[1]["name"], "launch");
    EXPECT_TRUE(lines[1]["param"].is_null());
    EXPECT_EQ(lines[2]["param"], "result_bt_share");
    for (auto& line : lines) {
        ASSERT_TRUE(line["time"].is_string());
        EXPECT_EQ(line["time"].get<std::string>().size(), 24u) << line["time"]; // 2026-01-02T03:04:05.678Z
        EXPECT_EQ(line["time"].get<std::string>().back(), 'Z');
    }
}

TEST(AnalyticsDesktop, AnUnwritableFileFailsTheCheckAndWritesNothing) {
    TempFolder tmp;
    TempFolder::Write(tmp / "occupied", "a file where a folder should be");
    engine::AnalyticsDesktop sdk(tmp / "occupied" / "analytics.jsonl");
    std::atomic<int> calls{0};
    std::atomic<engine::DependencyStatus> status{engine::DependencyStatus::Available};
    sdk.CheckAndFixDependenciesAsync([&](engine::DependencyStatus result) {
        ++calls;
        status = result;
    });
    sdk.WaitForCheck();
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(status.load(), engine::DependencyStatus::UnavailableOther);
    sdk.LogEvent("home", "home_bt_ourgames", "button_click"); // kept, never written, no crash
    sdk.SetAnalyticsCollectionEnabled(true);
    EXPECT_FALSE(std::filesystem::exists(tmp / "occupied" / "analytics.jsonl"));
}

// The page's bound: past it the oldest whole lines go, the newest (in order) stay, and the file
// never passes the bound; without a bound (desktop) every line stays.
TEST(AnalyticsDesktop, ABoundedFileDropsTheOldestWholeLinesAndKeepsTheNewest) {
    for (std::size_t bound : {std::size_t{0}, std::size_t{2000}}) {
        SCOPED_TRACE(bound);
        TempFolder tmp;
        auto file = tmp / "analytics.jsonl";
        engine::AnalyticsDesktop sdk(file, bound);
        sdk.SetAnalyticsCollectionEnabled(true);
        constexpr int kEvents = 100; // some 9 kB of lines
        for (int i = 0; i < kEvents; ++i) {
            sdk.LogEvent("play", "round", std::to_string(i));
            if (bound) {
                ASSERT_LE(std::filesystem::file_size(file), bound) << "after event " << i;
            }
        }
        auto lines = Lines(file); // every line parses: none was cut
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back()["value"], std::to_string(kEvents - 1));
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(std::stoi(lines[i]["value"].get<std::string>()),
                      std::stoi(lines[i - 1]["value"].get<std::string>()) + 1);
        if (bound)
            EXPECT_LT(lines.size(), 30u);
        else
            EXPECT_EQ(lines.size(), static_cast<std::size_t>(kEvents));
    }
}

// The file is opened inside its folder without following a link, at the file or at a folder of
// its name, and never waits for a FIFO: each of these fails the check, and nothing outside the
// folder is touched.
TEST(AnalyticsDesktop, AFileOrFolderReachedThroughALinkOrAFifoIsNeverWritten) {
    struct Case {
        const char* what;
        const char* relative;
        std::function<void(const std::filesystem::path& data, const std::filesystem::path& outside)> plant;
    } cases[] = {
        {"a link at the file", "analytics.jsonl",
         [](auto& data, auto& outside) { std::filesystem::create_symlink(outside / "victim", data / "analytics.jsonl"); }},
        {"a link at a folder of its name", "logs/events.jsonl",
         [](auto& data, auto& outside) { std::filesystem::create_symlink(outside, data / "logs"); }},
        {"a FIFO at the file", "analytics.jsonl",
         [](auto& data, auto&) { ASSERT_EQ(::mkfifo((data / "analytics.jsonl").c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder data, outside;
        TempFolder::Write(outside / "victim", "untouched");
        c.plant(data.Path(), outside.Path());
        engine::AnalyticsDesktop sdk(data.Path(), c.relative);
        std::atomic<engine::DependencyStatus> status{engine::DependencyStatus::Available};
        sdk.CheckAndFixDependenciesAsync([&](engine::DependencyStatus result) { status = result; });
        sdk.WaitForCheck();
        EXPECT_EQ(status.load(), engine::DependencyStatus::UnavailableOther);
        sdk.SetAnalyticsCollectionEnabled(true);
        sdk.LogEvent("home", "home_bt_ourgames", "button_click");
        EXPECT_EQ(TempFolder::Read(outside / "victim"), "untouched");
        EXPECT_EQ(outside.Names(), std::vector<std::string>{"victim"});
    }
}

// A second game on a data folder another one holds writes nothing there: no file is made, and
// no event is appended.
TEST(AnalyticsDesktop, WhileTheDataFolderIsReadOnlyNothingIsWritten) {
    TempFolder data;
    engine::DataFolder::SetReadOnly(true);
    engine::AnalyticsDesktop sdk(data.Path(), "analytics.jsonl");
    std::atomic<engine::DependencyStatus> status{engine::DependencyStatus::Available};
    sdk.CheckAndFixDependenciesAsync([&](engine::DependencyStatus result) { status = result; });
    sdk.WaitForCheck();
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.LogEvent("home", "home_bt_ourgames", "button_click");
    engine::DataFolder::SetReadOnly(false);
    EXPECT_EQ(status.load(), engine::DependencyStatus::UnavailableOther);
    EXPECT_TRUE(data.Names().empty());
}
