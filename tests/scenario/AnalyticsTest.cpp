// Analytics as the game sends them: the trace names the event, its parameter and value; the
// desktop SDK writes them to the data folder (or the analytics_file there); the dependency check
// switches collection on only when it succeeds, and events go out either way.
#include "core/GameSettings.h"
#include "engine/sdk/AnalyticsDesktop.h"
#include "engine/sdk/AnalyticsFake.h"
#include "services/AnalyticsManager.h"
#include "support/GameHarness.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using nlohmann::json;

// A file that doesn't exist gives an empty list, so the callers' size checks report it; a line
// that is not valid JSON throws instead.
std::vector<json> FileLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

} // namespace

// Follows one button press through both outputs, first the trace and then the file, expecting the
// same three texts in each.
TEST(Analytics, HomeOurGamesIsTracedAndWrittenToTheDataFolder) {
    GameHarness game;
    ASSERT_TRUE(game.RunToHome());
    ASSERT_TRUE(game.RunUntil({{"ev", "fade"}, {"phase", "in_end"}}, 3, true));
    game.Frames(2);
    ASSERT_TRUE(game.PressButton("OURGAMES"));
    ASSERT_TRUE(game.RunUntil({{"ev", "analytics"}}, 1, true));
    auto sent = game.EventsOf("analytics");
    // The exact count also catches a press that sends its event twice.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["name"], "home");
    EXPECT_EQ(sent[0]["param"], "home_bt_ourgames");
    EXPECT_EQ(sent[0]["value"], "button_click");

    // The harness is given no service choices here, so the desktop implementation is expected; the
    // cast gives null for another one.
    auto* desktop = dynamic_cast<engine::AnalyticsDesktop*>(&game.Services().analytics);
    ASSERT_NE(desktop, nullptr);
    // The status is read only after this wait, because until the check completes the manager
    // reports UnavailableOther.
    desktop->WaitForCheck();
    EXPECT_EQ(AnalyticsManager::Instance().DependencyStatus(), engine::DependencyStatus::Available);
    // The game is still running here, so the event must already have reached the file, not just be
    // due at shutdown.
    auto lines = FileLines(game.DataDir() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "home");
    EXPECT_EQ(lines[0]["param"], "home_bt_ourgames");
    EXPECT_EQ(lines[0]["value"], "button_click");
}

TEST(Analytics, TheAnalyticsFileSettingNamesAFileInTheDataFolder) {
    // The process id keeps test processes running side by side from sharing one settings file.
    auto settings =
        std::filesystem::temp_directory_path() / ("zibbo-analytics-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // game starts.
    std::ofstream(settings) << R"({"analytics_file": "logs/events.jsonl"})";
    {
        // The inner block ends the game before the settings file is removed below.
        GameHarness game([&](Options& o) { o.settingsFile = settings.string(); });
        ASSERT_TRUE(game.RunToHome());
        AnalyticsManager::Instance().SendAnalytics("result", "result_bt_share", "button_click");
        auto* desktop = dynamic_cast<engine::AnalyticsDesktop*>(&game.Services().analytics);
        ASSERT_NE(desktop, nullptr);
        desktop->WaitForCheck();
        // The setting is a path relative to the data folder, and the test doesn't create the logs
        // folder itself.
        auto lines = FileLines(game.DataDir() / "logs" / "events.jsonl");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["param"], "result_bt_share");
        // The setting replaces the default file; events are not written to both.
        EXPECT_FALSE(std::filesystem::exists(game.DataDir() / "analytics.jsonl"));
    }
    std::filesystem::remove(settings);
}

// Each case sends one event while the check is pending and one after it completes, then compares
// what the fake recorded.
TEST(Analytics, EventsGoOutBeforeAndWhateverTheDependencyCheckSays) {
    struct Case {
        engine::DependencyStatus status;
        bool collecting;
    } cases[] = {
        {engine::DependencyStatus::Available, true},
        {engine::DependencyStatus::UnavailableMissing, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(engine::ToString(c.status));
        ServiceChoices choices;
        // The fake is given no result up front, so the check stays open until CompleteCheck. The
        // reference is taken before choices is moved into the game and is used afterwards.
        auto& fake = testkit::Give<engine::AnalyticsFake>(choices.analytics, std::nullopt);
        GameHarness game({}, std::move(choices));
        ASSERT_TRUE(game.RunToHome());
        EXPECT_EQ(fake.Checks(), 1); // started once, at the game manager's INIT
        auto& manager = AnalyticsManager::Instance();
        // This is the status while no answer has arrived, distinct from both outcomes in the
        // table.
        EXPECT_EQ(manager.DependencyStatus(), engine::DependencyStatus::UnavailableOther);
        manager.SendAnalytics("home", "home_bt_ourgames", "button_click");
        ASSERT_TRUE(fake.CompleteCheck(c.status));
        EXPECT_EQ(manager.DependencyStatus(), c.status);
        EXPECT_EQ(fake.CollectionEnabled(), c.collecting);
        // The bundle id com.pemblequist.skyhopper becomes the parameter ourgames_skyhopper.
        manager.SendAnalytics("our_games", AnalyticsManager::OurGamesEventName("com.pemblequist.skyhopper"),
                              "button_click");
        using Event = engine::AnalyticsFake::Event;
        // The last field of an event tells whether collection was on when it was sent: false for
        // the first in both cases, and for the second true only after Available. With
        // UnavailableMissing both are false, yet both events are still recorded.
        ASSERT_EQ(fake.Events().size(), 2u);
        EXPECT_EQ(fake.Events()[0], (Event{"home", "home_bt_ourgames", "button_click", false}));
        EXPECT_EQ(fake.Events()[1], (Event{"our_games", "ourgames_skyhopper", "button_click", c.collecting}));
        // The trace holds both events whatever the status, so it doesn't depend on collection.
        auto traced = game.EventsOf("analytics");
        ASSERT_EQ(traced.size(), 2u);
        EXPECT_EQ(traced[1]["name"], "our_games");
        EXPECT_EQ(traced[1]["param"], "ourgames_skyhopper");
    }
}
