// The leaderboard link: scores and the top score only while signed in, answers that come late
// or never, the rank figure "TOP {0}%" in single precision with the locale's separators, and
// the local service that keeps the player's best scores across restarts.
#include "services/SocialManager.h"

#include "core/Config.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "fakes/GameServicesFake.h"
#include "engine/sdk/GameServicesLocal.h"
#include "engine/sdk/GameServicesQueue.h"
#include "engine/storage/Files.h"
#include "services/LeaderboardIds.h"
#include "support/TestServices.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testkit::DiskFull;
using testkit::StderrCapture;
using testkit::TempFolder;

using engine::GameServicesFake;
using engine::GameServicesLocal;

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SocialManagerTest : public ::testing::Test {
protected:
    // The trace is cleared first so that events of an earlier test cannot reach this one. The
    // listener captures this, which is why TearDown resets the trace before the fixture is
    // destroyed.
    void SetUp() override {
        engine::Trace::Reset();
        engine::Trace::AddListener([this](const nlohmann::json& e) {
            // Other trace events are dropped, so the tests can compare exact counts and positions
            // in the list.
            if (e["ev"] == "leaderboard") events.push_back(e);
        });
        auto client = std::make_unique<GameServicesFake>();
        // The raw pointer is taken before the move, because services owns the client from then on.
        // Signed in is the starting state, and tests of the other state clear it themselves.
        fake = client.get();
        fake->signedIn = true;
        services.UseGameServices(std::move(client));
        services.LendTo(app);
    }
    void TearDown() override { engine::Trace::Reset(); }

    // What the rank figure reads under the test's own locale ("25.0" with a point written).
    static std::string InCulture(std::string text) {
        // The separator is read from the culture the manager itself uses, so the expected texts
        // hold on a machine set to a comma locale: "25.0" then becomes "25,0".
        const char point =
            std::use_facet<std::numpunct<char>>(SocialManager::CurrentCulture()).decimal_point();
        // Swapping the point is enough because the expected figures stay at or below 100.0 and
        // need no thousands separator.
        for (char& c : text)
            if (c == '.') c = point;
        return text;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(kDt);
    }
    SocialManager& Social() { return SocialManager::Instance(); }

    testkit::TestServices services; // the run's clients, lent to the App: they outlive it
    engine::App app;
    // Not owned. It points at the client installed by SetUp, so a fixture that installs another
    // client must not use it afterwards.
    GameServicesFake* fake = nullptr;
    std::vector<nlohmann::json> events;
};

// A numpunct with German separators, owned by the test (the locale does not delete it).
class GermanPunct : public std::numpunct<char> {
public:
    GermanPunct() : std::numpunct<char>(1) {}

protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds one byte of value 3, not the character '3': numpunct reads each byte as a
    // group size, so digits are grouped in threes.
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

TEST_F(SocialManagerTest, InstanceIsOneManagerThatSurvivesSceneLoads) {
    SocialManager& manager = Social();
    EXPECT_EQ(&Social(), &manager);
    EXPECT_EQ(manager.GetGameObject().Name(), "SocialManager");
    // Objects in the persistent scene are not unloaded with the others, which is what keeps the
    // manager alive across loads.
    EXPECT_EQ(&manager.GetGameObject().GetScene(), &app.PersistentScene());
    EXPECT_EQ(LeaderboardIds::leaderboard_rank.size(), 18u);
}

// The figure is the share of the top score still missing: 150 against 200 gives (1 - 150/200) *
// 100 = 25.0. A score that reaches or passes the top reads 0.01 instead of zero or a negative
// number. Without a top score, 0 reads 100.0 and any of the positive scores tried reads 0.01.
TEST_F(SocialManagerTest, RankFigureAgainstTheLoadedTopScore) {
    const struct {
        int top; // 0: no top score known
        int score;
        const char* expected;
    } cases[] = {
        {200, 150, "25.0"},   {200, 0, "100.0"},   {200, 200, "0.01"}, {200, 1000, "0.01"},
        {2000, 1999, "0.05"}, {3, 1, "66.7"},      {0, 0, "100.0"},    {0, 1, "0.01"},
        {0, 57, "0.01"},      {1000, 999, "0.10"}, // 0.0999987: at or below 0.1, two decimals
        {1999, 1997, "0.1"},                       // 0.1000524: above 0.1, one decimal
        {16, 15, "6.3"},                           // exactly 6.25: half away from zero
        {7, 3, "57.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + " / " + std::to_string(c.score));
        if (c.top)
            fake->topScore = c.top;
        else
            fake->topScore.reset();
        // Each case loads its top score through the service, so the path from the answer to
        // m_topScore is tested along with the arithmetic.
        Social().InitTopPercent(Config().LEADERBOARD_STRING);
        ASSERT_EQ(Social().m_topScore, c.top);
        EXPECT_EQ(Social().GetTopPercentPrecess(c.score), InCulture(c.expected));
    }
}

// The number of decimals is chosen from the value before rounding. So 0.1 itself reads "0.10",
// while the next float above it reads "0.1".
TEST_F(SocialManagerTest, TwoDecimalsUpToAndAtTheThresholdOneAbove) {
    const std::locale classic = std::locale::classic();
    EXPECT_EQ(SocialManager::RankText(0.1f, classic), "0.10");
    EXPECT_EQ(SocialManager::RankText(std::nextafter(0.1f, 1.0f), classic), "0.1");
    EXPECT_EQ(SocialManager::RankText(0.01f, classic), "0.01");
    EXPECT_EQ(SocialManager::RankText(0.0950f, classic), "0.10");
    EXPECT_EQ(SocialManager::RankText(0.149f, classic), "0.1");
    // Rounding may carry into a new digit: 99.96 at one decimal becomes 100.0.
    EXPECT_EQ(SocialManager::RankText(99.96f, classic), "100.0");
}

TEST_F(SocialManagerTest, NumbersUseTheCulturesSeparators) {
    // Static because the locale does not own the facet, so the facet has to outlive every locale
    // built on it.
    static GermanPunct german;
    const std::locale culture(std::locale::classic(), &german);
    EXPECT_EQ(SocialManager::FormatNumber(25.0f, 1, culture), "25,0");
    EXPECT_EQ(SocialManager::FormatNumber(0.05f, 2, culture), "0,05");
    EXPECT_EQ(SocialManager::FormatNumber(1234567.0f, 1, culture), "1.234.567,0");
    // Rounding comes before grouping: 999.95 has three whole digits, and only the rounded 1000.0
    // needs a separator.
    EXPECT_EQ(SocialManager::FormatNumber(999.95f, 1, culture), "1.000,0");
    const std::locale classic = std::locale::classic();
    // 0.125, 2.5 and -6.25 are exact in binary, so they are true ties. They must round away from
    // zero, where rounding half to even would give 0.12, 2 and -6.2.
    EXPECT_EQ(SocialManager::FormatNumber(0.125f, 2, classic), "0.13");
    EXPECT_EQ(SocialManager::FormatNumber(2.5f, 0, classic), "3");
    EXPECT_EQ(SocialManager::FormatNumber(0.0f, 2, classic), "0.00");
    EXPECT_EQ(SocialManager::FormatNumber(-6.25f, 1, classic), "-6.3");
    // A negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(SocialManager::FormatNumber(-0.01f, 1, classic), "0.0");
}

TEST_F(SocialManagerTest, NotSignedInNothingIsReportedLoadedOrRanked) {
    fake->signedIn = false;
    fake->topScore = 500;
    // A stale value is planted so that the check for 0 below proves InitTopPercent clears it even
    // when it sends no request.
    Social().m_topScore = 77;
    Social().InitTopPercent(Config().LEADERBOARD_STRING);
    Social().ReportScore(120, Config().LEADERBOARD_STRING);
    Social().UnlockAchievement("ach", true);
    Social().IncrementAchievement("ach", 1, 10);
    Frames(3);

    EXPECT_EQ(Social().m_topScore, 0);
    // No value at all, unlike the "100.0" or "0.01" a signed-in player gets with no top score
    // known. The caller can tell "not ranked" from a rank.
    EXPECT_EQ(Social().GetTopPercentPrecess(120), std::nullopt);
    EXPECT_EQ(fake->Count("LoadScores"), 0);
    EXPECT_EQ(fake->Count("ReportScore"), 0);
    EXPECT_EQ(fake->Count("ReportProgress"), 0);
    EXPECT_EQ(fake->Count("IncrementAchievement"), 0);
    EXPECT_TRUE(events.empty());

    fake->signedIn = true; // a score dropped while signed out is not sent later
    Frames(3);
    EXPECT_EQ(fake->Count("ReportScore"), 0);
}

TEST_F(SocialManagerTest, SignedInTheScoreIsReportedToTheBoard) {
    Social().ReportScore(1234, Config().LEADERBOARD_STRING);
    // Checked without running a frame: the report leaves within the call and is not queued in the
    // manager.
    ASSERT_EQ(fake->Count("ReportScore"), 1);
    EXPECT_EQ(fake->calls.back().number, 1234);
    EXPECT_EQ(fake->calls.back().id, Config().LEADERBOARD_STRING);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["action"], "report");
    EXPECT_EQ(events[0]["score"], 1234);
    EXPECT_EQ(events[0]["board"], Config().LEADERBOARD_STRING);
}

TEST_F(SocialManagerTest, TheTopScoreIsAskedForOneRowOfTheBoard) {
    fake->topScore = 321;
    Social().InitTopPercent("board");
    ASSERT_EQ(fake->Count("LoadScores"), 1);
    EXPECT_EQ(fake->calls.back().id, "board");
    // For a load, number holds the count of rows asked for. One row is enough because only the
    // best score is needed.
    EXPECT_EQ(fake->calls.back().number, 1);
    // Both events are there before any frame runs, since the fake's default delivery answers
    // inside the call. The request is traced before its answer.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["action"], "load_request");
    EXPECT_EQ(events[1]["action"], "load");
    EXPECT_EQ(events[1]["top"], 321);
}

// The top score is read from the row's formatted text. Surrounding spaces and one sign are
// accepted, but separators, fractions, exponents and a double sign are not. 99999999999 does not
// fit an int and also counts as 0, not as a clipped number.
TEST_F(SocialManagerTest, ATopScoreTextThatIsNotAPlainIntegerCountsAsNone) {
    const struct {
        const char* formatted;
        int top;
    } cases[] = {
        {"1234", 1234}, {" 42 ", 42}, {"+7", 7},  {"-3", -3}, {"1,234", 0},       {"12.5", 0},
        {"1e3", 0},     {"", 0},      {"abc", 0}, {"+-5", 0}, {"99999999999", 0},
    };
    fake->topScore = 999; // the value itself is not what is read
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formatted);
        EXPECT_EQ(SocialManager::ParseTopScore(c.formatted), c.top);
        fake->topFormatted = c.formatted;
        Social().InitTopPercent(Config().LEADERBOARD_STRING);
        EXPECT_EQ(Social().m_topScore, c.top);
    }
    fake->topFormatted = "1,234";
    Social().InitTopPercent(Config().LEADERBOARD_STRING);
    // "1,234" left the top at 0, so 500 is ranked as if no top score existed.
    EXPECT_EQ(Social().GetTopPercentPrecess(500), InCulture("0.01")); // ranked against no top score
}

TEST_F(SocialManagerTest, AnEmptyBoardOrAFailedLoadGivesNoTopScore) {
    fake->topScore.reset();
    Social().InitTopPercent(Config().LEADERBOARD_STRING);
    EXPECT_EQ(Social().m_topScore, 0);
    fake->topScore = 50;
    // The board has a score this time, so the 0 comes from the answer being marked invalid and not
    // from an empty board.
    fake->loadValid = false;
    Social().InitTopPercent(Config().LEADERBOARD_STRING);
    EXPECT_EQ(Social().m_topScore, 0);
}

TEST_F(SocialManagerTest, ATopScoreThatComesLateIsZeroUntilItArrives) {
    fake->topScore = 200;
    // This first load is answered at once and sets the top to 200. Without it, the 0 checked after
    // the second load would prove nothing.
    Social().InitTopPercent(Config().LEADERBOARD_STRING);
    fake->delivery = GameServicesFake::Delivery::Late;
    fake->lateFrames = 3;
    Social().InitTopPercent(Config().LEADERBOARD_STRING); // a new round resets the known top at once
    EXPECT_EQ(Social().m_topScore, 0);
    // With a delay of three frames, two frames are still too early and the third brings the
    // answer.
    Frames(2);
    EXPECT_EQ(Social().m_topScore, 0);
    EXPECT_EQ(Social().GetTopPercentPrecess(150), InCulture("0.01")); // ranked against 0 meanwhile
    Frames(1);
    EXPECT_EQ(Social().m_topScore, 200);
    EXPECT_EQ(Social().GetTopPercentPrecess(150), InCulture("25.0"));
}

TEST_F(SocialManagerTest, ATopScoreThatNeverComesLeavesZero) {
    fake->topScore = 200;
    fake->delivery = GameServicesFake::Delivery::Held;
    Social().InitTopPercent(Config().LEADERBOARD_STRING);
    // 600 frames are ten seconds of game time, with no answer and no change to the top score.
    Frames(600);
    EXPECT_EQ(Social().m_topScore, 0);
    EXPECT_EQ(Social().GetTopPercentPrecess(0), InCulture("100.0"));
}

TEST_F(SocialManagerTest, AnAnswerAfterTheManagerIsGoneIsDropped) {
    fake->topScore = 200;
    fake->delivery = GameServicesFake::Delivery::Held;
    Social().InitTopPercent(Config().LEADERBOARD_STRING);
    // The request is still open when its manager is destroyed. A frame runs before the held answer
    // is released, so the callback meets a manager that is already gone.
    engine::GameObject::Destroy(Social().GetGameObject());
    Frames(1);
    fake->ReleaseHeld();               // must not touch the destroyed manager
    // Instance makes a fresh manager here. Its 0 also shows that the late 200 was not passed on to
    // it.
    EXPECT_EQ(Social().m_topScore, 0); // a new manager
}

TEST_F(SocialManagerTest, TheLeaderboardScreenOpensAtOnceWhenSignedInElseAfterASignIn) {
    Social().ShowLeaderboardUI();
    EXPECT_EQ(fake->Count("ShowLeaderboardUI"), 1);
    EXPECT_EQ(fake->Count("Authenticate"), 0);

    fake->signedIn = false;
    // The sign-in answer is delayed by a frame to show the order: one Authenticate now, and the
    // screen only after the answer.
    fake->delivery = GameServicesFake::Delivery::NextFrame;
    Social().ShowLeaderboardUI();
    EXPECT_EQ(fake->Count("Authenticate"), 1);
    EXPECT_EQ(fake->Count("ShowLeaderboardUI"), 1);
    Frames(1);
    EXPECT_EQ(fake->Count("ShowLeaderboardUI"), 2);
    EXPECT_EQ(fake->calls.back().id, Config().LEADERBOARD_STRING);

    // The sign-in above succeeded, so the state is cleared again before the failing case. After a
    // refused sign-in neither screen may open, and the leaderboard count stays at 2.
    fake->signedIn = false;
    fake->signInSucceeds = false;
    Social().ShowLeaderboardUI();
    Social().ShowAchievementUI();
    Frames(2);
    EXPECT_EQ(fake->Count("ShowLeaderboardUI"), 2);
    EXPECT_EQ(fake->Count("ShowAchievementsUI"), 0);
}

// Unlocking with false and a negative step count are refused before they reach the client. Zero
// steps are still sent.
TEST_F(SocialManagerTest, AchievementsOnlyWhenSignedInAndAskedSensibly) {
    Social().UnlockAchievement("a", false);
    Social().IncrementAchievement("b", -1, 10);
    EXPECT_EQ(fake->Count("ReportProgress") + fake->Count("IncrementAchievement"), 0);
    Social().UnlockAchievement("a", true);
    Social().IncrementAchievement("b", 0, 10);
    ASSERT_EQ(fake->Count("ReportProgress"), 1);
    // An unlock is sent as full progress, 100.0. The fixed indexes 0 and 1 work because the
    // refused calls left no record.
    EXPECT_EQ(fake->calls[0].progress, 100.0);
    ASSERT_EQ(fake->Count("IncrementAchievement"), 1);
    EXPECT_EQ(fake->calls[1].number, 0);
}

TEST_F(SocialManagerTest, InitSwitchesLoggingOnAndSignsInOnlyWhenNeeded) {
    // The player is already signed in, so this call turns logging on without a second sign-in.
    Social().Init();
    EXPECT_TRUE(fake->debugLogging);
    EXPECT_EQ(fake->Count("Authenticate"), 0);
    fake->signedIn = false;
    Social().Init();
    EXPECT_EQ(fake->Count("Authenticate"), 1);
    EXPECT_TRUE(fake->signedIn);
    EXPECT_EQ(events.back()["action"], "signin");
    EXPECT_EQ(events.back()["ok"], true);
}

namespace {

// The local service with its file in a folder of the test's own; "restarting" makes a new one.
class LocalLeaderboardTest : public SocialManagerTest {
protected:
    void SetUp() override {
        // The base fixture installs the fake first, then Restart puts the local service in its
        // place. Tests here use local, not fake.
        SocialManagerTest::SetUp();
        Restart();
    }
    // A new local service on the same file, and a new manager that talks to it.
    void Restart() {
        // The old manager goes first, so none is left that was working with the replaced service.
        // The next call to Social() makes a new one.
        if (auto* manager = engine::GameObject::FindObjectOfType<SocialManager>())
            engine::GameObject::Destroy(manager->GetGameObject());
        // UseGameServices hands back the client it was just given as its base type, so the
        // downcast is valid. Pointers to an earlier local service must not be used after this.
        local = &static_cast<GameServicesLocal&>(services.UseGameServices(std::make_unique<GameServicesLocal>(File())));
    }
    int LoadedTop() {
        Social().InitTopPercent(Config().LEADERBOARD_STRING);
        // The local service answers on the next frame, so without this frame the result would
        // still be the 0 set by InitTopPercent.
        Frames(1);
        return Social().m_topScore;
    }
    std::filesystem::path File() const { return dir / "leaderboard.json"; }

    TempFolder dir;
    GameServicesLocal* local = nullptr;

private:
};

} // namespace

TEST_F(LocalLeaderboardTest, TheBestScoreSurvivesARestart) {
    // The best score is neither first nor last, so keeping the latest or the first report would
    // fail.
    for (int score : {150, 90, 300, 120})
        Social().ReportScore(score, Config().LEADERBOARD_STRING);
    Frames(1);
    EXPECT_EQ(LoadedTop(), 300);

    Restart();
    EXPECT_EQ(LoadedTop(), 300);
    const auto best = local->BestScores(Config().LEADERBOARD_STRING);
    // Scores below the best are stored as well, sorted from high to low: 300, 150, 120, 90.
    ASSERT_EQ(best.size(), 4u);
    EXPECT_EQ(best[0].value, 300);
    EXPECT_EQ(best[0].formattedValue, "300");
    EXPECT_EQ(best[0].rank, 1);
    EXPECT_EQ(best[3].value, 90);
    EXPECT_FALSE(best[3].date.empty());
    // A leftover temporary file would show up in this list.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"leaderboard.json"}); // written by rename
}

TEST_F(LocalLeaderboardTest, OnlyTheTwentyBestScoresAreKept) {
    // Scores arrive in rising order, so each report past the twentieth pushes out the lowest one:
    // 1 to 5 go, 6 to 25 stay. No frame runs before the restart, so each score must reach the file
    // within its own call.
    for (int score = 1; score <= 25; ++score)
        Social().ReportScore(score, Config().LEADERBOARD_STRING);
    Restart();
    const auto best = local->BestScores(Config().LEADERBOARD_STRING);
    ASSERT_EQ(best.size(), static_cast<std::size_t>(GameServicesLocal::kKeptScores));
    EXPECT_EQ(best.front().value, 25);
    EXPECT_EQ(best.back().value, 6);
}

TEST_F(LocalLeaderboardTest, AnswersComeOnTheNextFrame) {
    // -1 and 99 are values the callbacks cannot produce here, so they show that no answer has come
    // yet. The callbacks write to these locals by reference and must run before the test ends.
    int reported = -1;
    local->ReportScore(10, "b", [&](bool ok) { reported = ok; });
    std::size_t rows = 99;
    local->LoadScores("b", engine::LeaderboardStart::TopScores, 1, engine::LeaderboardCollection::Public,
                      engine::LeaderboardTimeSpan::AllTime,
                      [&](const engine::LeaderboardScoreData& data) { rows = data.scores.size(); });
    EXPECT_EQ(reported, -1);
    EXPECT_EQ(rows, 99u);
    Frames(1);
    EXPECT_EQ(reported, 1);
    // The load was asked after the report and already sees its score.
    EXPECT_EQ(rows, 1u);
}

TEST_F(LocalLeaderboardTest, ACorruptFileIsSetAsideAndTheBoardStartsEmpty) {
    // In order: cut off, a wrong top-level type, a wrong type for the boards, bytes after an
    // embedded zero, very deep nesting, and a version that is not a number.
    const std::string documents[] = {
        "{\"boards\": {",
        "[1, 2, 3]",
        R"({"boards": []})",
        std::string(R"({"boards": {}})") + '\0' + "garbage",
        // A crash loop once: copying the sections overflowed the stack.
        "{\"boards\": " + std::string(200000, '[') + std::string(200000, ']') + "}",
        R"({"version": "two", "boards": {}})",
    };
    int n = 0;
    for (const std::string& document : documents) {
        SCOPED_TRACE(document.substr(0, 40));
        TempFolder::Write(File(), document);
        Restart();
        EXPECT_EQ(LoadedTop(), 0);
        // Each unreadable file is kept; an older one set aside is never replaced.
        std::string aside = ++n == 1 ? "leaderboard.json.bad" : "leaderboard.json.bad." + std::to_string(n);
        EXPECT_EQ(TempFolder::Read(dir / aside), document);
        EXPECT_EQ(TempFolder::Read(dir / "leaderboard.json.bad"), documents[0]);

        // A board that started empty must be able to save again, so the new score has to be there
        // after another restart.
        Social().ReportScore(42, Config().LEADERBOARD_STRING);
        Restart();
        EXPECT_EQ(LoadedTop(), 42);
    }
}

// What cannot be read at all (a FIFO or a device in its place, a file over the cap) is set aside
// like a file that does not parse, so the next run starts afresh and keeps its scores, and only
// the run that found it says so.
TEST_F(LocalLeaderboardTest, WhatIsNotAReadableFileIsSetAsideOnceAndScoresAreKeptAgain) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> plant;
    } cases[] = {
        {"a FIFO", [](const std::filesystem::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a device", [](const std::filesystem::path& f) { std::filesystem::create_symlink("/dev/zero", f); }},
        {"over the cap",
         [](const std::filesystem::path& f) {
             // The padding alone is as long as the cap and the JSON around it takes the file over.
             // The document is otherwise well formed, so size is the only reason to refuse it.
             TempFolder::Write(f, R"({"boards": {}, "achievements": {}, "pad": ")" +
                                      std::string(GameServicesLocal::kMaxFileBytes, 'x') + "\"}");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case expects the plain .bad name, so whatever the previous case left is removed
        // first.
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) std::filesystem::remove(e.path());
        c.plant(File());
        std::string log;
        {
            StderrCapture capture;
            Restart();
            EXPECT_EQ(LoadedTop(), 0);
            log = capture.Take();
        }
        EXPECT_NE(log.find("kept as leaderboard.json.bad"), std::string::npos) << log;
        std::error_code ec;
        // symlink_status looks at the entry itself, so the moved link is found without following
        // it to the device.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / "leaderboard.json.bad", ec)));
        Social().ReportScore(42, Config().LEADERBOARD_STRING);
        {
            StderrCapture capture;
            Restart();
            EXPECT_EQ(LoadedTop(), 42);
            log = capture.Take();
        }
        EXPECT_EQ(log.find("leaderboard"), std::string::npos) << "said once only: " << log;
    }
}

// One record that cannot be used costs only itself: it is copied to leaderboard.unreadable.json
// and left out, the rest of the board is shown and kept, fields this build does not know survive
// the rewrite.
TEST_F(LocalLeaderboardTest, AnUnusableRecordIsCopiedAsideAndTheRestIsKept) {
    const std::string id = Config().LEADERBOARD_STRING;
    // Only 300 and 200 are usable. The others have a date that is not text, a value beyond the
    // signed 64-bit range, a text, a fraction and a negative number. The second achievement's step
    // count is too large for an int.
    TempFolder::Write(File(), R"({"version": 1, "note": "hi", "boards": {")" + id + R"(": {"colour": "red", "scores": [
        {"value": 300, "date": "2026-01-02T03:04:05Z", "mood": 1},
        {"value": 500, "date": 12345},
        {"value": 18446744073709551615, "date": "2026-01-01T00:00:00Z"},
        {"value": "lots"},
        {"value": 1.5},
        {"value": -3, "date": "2026-01-02T00:00:00Z"},
        {"value": 200, "date": "2026-01-03T00:00:00Z"}]}},
      "achievements": {"a": {"steps": 2}, "b": {"steps": 99999999999}}})");
    Restart();
    EXPECT_EQ(LoadedTop(), 300);
    ASSERT_EQ(local->BestScores(id).size(), 2u);
    const auto side = nlohmann::json::parse(TempFolder::Read(dir / "leaderboard.unreadable.json"));
    // Five scores and one achievement were left out, each copied under a key of its own.
    EXPECT_EQ(side.size(), 6u);
    // Keys count records from 1 in file order, so the 500 is score 2. Each copy is stored as a
    // string of JSON text, hence the second parse.
    EXPECT_EQ(nlohmann::json::parse(side["board " + id + " score 2"].get<std::string>()),
              nlohmann::json::parse(R"({"value": 500, "date": 12345})"));

    Social().ReportScore(250, id);
    Frames(1);
    const auto doc = nlohmann::json::parse(TempFolder::Read(File()));
    EXPECT_EQ(doc["note"], "hi");
    EXPECT_EQ(doc["boards"][id]["colour"], "red");
    EXPECT_EQ(doc["boards"][id]["scores"][0]["mood"], 1);
    // The rewritten board holds 300, 250 and 200, without the five unusable records.
    EXPECT_EQ(doc["boards"][id]["scores"].size(), 3u);
    EXPECT_EQ(doc["achievements"]["a"]["steps"], 2);
    EXPECT_FALSE(engine::Files::Exists(dir / "leaderboard.json.bad"));
}

// Parse errors are logged with raw bytes escaped, so a damaged file cannot write control or
// invalid bytes to the terminal.
TEST_F(LocalLeaderboardTest, ParseErrorsAreLoggedWithRawBytesEscaped) {
    // FF and FE are never valid in UTF-8, and 1B is the escape byte that starts a terminal
    // command.
    TempFolder::Write(File(), "{\"boards\": \xFF\xFE\x1B[2J}");
    Restart();
    std::string log;
    {
        StderrCapture capture;
        // The log is captured around the load and not around Restart, because the file is read on
        // first use.
        EXPECT_EQ(LoadedTop(), 0);
        log = capture.Take();
    }
    EXPECT_NE(log.find("unreadable"), std::string::npos) << log;
    for (char c : log)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "raw byte " << int(static_cast<unsigned char>(c));
}

// A full disk after the unreadable file was set aside: the log says where it is rather than
// claim the file kept its contents.
TEST_F(LocalLeaderboardTest, AFailedSaveSaysWhereTheUnreadableFileWent) {
    TempFolder::Write(File(), "{broken");
    Restart();
    // This load moves the broken file away while there is still room on the disk. The failing save
    // below then has no previous file to speak of.
    EXPECT_EQ(LoadedTop(), 0);
    std::string log;
    {
        DiskFull full;
        StderrCapture capture;
        Social().ReportScore(5, Config().LEADERBOARD_STRING);
        log = capture.Take();
    }
    EXPECT_EQ(log.find("keeps its previous contents"), std::string::npos) << log;
    EXPECT_NE(log.find("leaderboard.json.bad"), std::string::npos) << log;
    EXPECT_EQ(TempFolder::Read(dir / "leaderboard.json.bad"), "{broken");
}

// A file of a newer version is used but never rewritten.
TEST_F(LocalLeaderboardTest, AFileOfANewerVersionIsReadOnly) {
    const std::string id = Config().LEADERBOARD_STRING;
    // The score has no date, which does not make it unusable: it is loaded as 70 below.
    const std::string newer = R"({"version": 99, "boards": {")" + id + R"(": {"scores": [{"value": 70}]}}})";
    TempFolder::Write(File(), newer);
    Restart();
    EXPECT_EQ(LoadedTop(), 70);
    Social().ReportScore(80, id);
    Frames(1);
    // The comparison is byte for byte, so even a rewrite with equal contents but another layout
    // would fail.
    EXPECT_EQ(TempFolder::Read(File()), newer);
}

TEST_F(LocalLeaderboardTest, TheLeaderboardScreenListsTheBestScores) {
    Social().ShowLeaderboardUI(); // no screen set: only a log line
    std::vector<std::int64_t> listed;
    local->SetLeaderboardScreen([&](const std::vector<engine::Score>& scores) {
        for (const auto& s : scores)
            listed.push_back(s.value);
    });
    Social().ReportScore(7, Config().LEADERBOARD_STRING);
    Social().ReportScore(11, Config().LEADERBOARD_STRING);
    Social().ShowLeaderboardUI();
    // The screen receives the scores best first, whatever order they were reported in, and within
    // the call, as no frame has run.
    EXPECT_EQ(listed, (std::vector<std::int64_t>{11, 7}));
}
