// The web request runner on game time, against the scripted client: when a request is looked
// at, when it times out, what each outcome calls, the loading indicator, and the pause screen
// freezing it all. Requests are answered by the test at chosen game times.
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClientFake.h"
#include "engine/net/Url.h"
#include "play/PlayScene.h"
#include "services/NetManager.h"
#include "support/GameHarness.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

using nlohmann::json;

// What became of one request. The two times stay empty until their callback runs, so "never
// called" differs from "called at once".
struct Outcome {
    double started = 0;
    std::optional<double> success, error; // game seconds after the start
    std::string errorText, body;
    // Sampled inside the success callback, because the indicator is hidden once that returns.
    bool loadingShownInCallback = false;
};

// A game on its home screen whose web requests the test answers by hand. Member order matters:
// m_http must be taken from m_choices before game moves the choices away, and members are
// initialised in the order they are declared.
class NetGame {
    ServiceChoices m_choices;
    engine::HttpClientFake& m_http = testkit::Give<engine::HttpClientFake>(m_choices.http);

public:
    GameHarness game{{}, std::move(m_choices)};
    engine::HttpClientFake& http = m_http;
    // The callbacks keep references to these entries; a std::map leaves them in place when further
    // names are added.
    std::map<std::string, Outcome> outcomes;

    NetGame() {
        EXPECT_TRUE(game.RunToHome());
        // Whatever the screens fetch by themselves fails quietly, out of these tests' way.
        for (auto& r : http.Requests())
            if (!r->IsDone()) http.FailRequest(r->Url(), "not part of this test");
    }

    // Requests, answers and trace lookups are matched by this exact text, so all of them must
    // build it here.
    static std::string Url(const std::string& name) {
        return "https://content.test/cdn/html5-common/" + name;
    }
    static double Now() { return engine::Time::GameTime(); }

    // Starts a request and records its outcome under `name`. Use a new name for each request in a
    // test: a second start would reset `started` but keep the old success or error.
    void Get(const std::string& name, bool withErrorCallback = true, bool isLoadingUI = false) {
        Outcome& o = outcomes[name];
        o.started = Now();
        NetManager::ErrorCallback onError;
        // Without it onError stays an empty function, the case in which the runner shows the alert
        // instead.
        if (withErrorCallback)
            onError = [&o](const std::string& error) {
                o.error = Now() - o.started;
                o.errorText = error;
            };
        NetManager::Instance().Get(
            Url(name),
            [&o](engine::HttpRequest& request) {
                o.success = Now() - o.started;
                o.body = request.Text();
                o.loadingShownInCallback = PlayScene::Instance().m_loadingUIObj->ActiveSelf();
            },
            onError, isLoadingUI);
    }
    // Runs game frames until `seconds` of game time have passed since the start of `name`.
    void RunTo(const std::string& name, double seconds) {
        // The goal is counted from the request's start, not from now: RunTo(x, 2.5) after RunTo(x,
        // 1.5) runs one more second. The name must have been started, or the lookup adds an entry
        // that started at 0.
        double until = outcomes[name].started + seconds;
        game.RunUntil([&] { return Now() >= until; }, 60);
    }
    // Time-outs are read from the trace because they call neither the success nor the error
    // callback.
    std::vector<json> Timeouts(const std::string& name) const {
        return game.Matching({{"ev", "http"}, {"action", "timeout"}, {"url", Url(name)}});
    }
    // The alert is known by its empty title and its text in the current language. It names no URL,
    // so this counts the alerts of all requests together.
    std::vector<json> CommErrors() const {
        return game.Matching(
            {{"ev", "dialog"},
             {"title", ""},
             {"message", GameManager::Instance().GetLanguageText(LanguageTextType::COMM_ERR)}});
    }
};

// Times are compared within 2.5 of these, about 0.042 s, since callbacks can only run on a frame.
constexpr double kFrame = 1.0 / 60;

} // namespace

// An answer waits for the next whole second: one given at 3.2 s is handled at 4.0 s. After the
// look at 9 s the next step is the time-out at 10 s, so an answer at 9.5 s is lost.
TEST(NetRunner, LooksOnceASecondUntilTheNinthAndTimesOutAtTheTenth) {
    NetGame g;
    struct Case {
        std::string name;
        std::optional<double> answerAt;  // game seconds after the start; absent: never
        std::optional<double> handledAt; // when the success callback runs; absent: time-out at 10 s
    } cases[] = {
        {"ready.json", 0.0, kFrame}, // done before the first look: handled on the next frame
        {"half.json", 0.5, 1.0},
        {"three.json", 3.2, 4.0},
        {"late.json", 8.9, 9.0},
        {"too-late.json", 9.5, std::nullopt}, // the tenth second comes before another look
        {"never.json", std::nullopt, std::nullopt},
    };
    // Must be set before the request starts, so that it is already done when the runner first sees
    // it.
    g.http.SetAutoResponse(NetGame::Url("ready.json"), "ready");
    // No frame runs between these starts, so all six share one start time and never.json can serve
    // as the clock for the others.
    for (auto& c : cases)
        g.Get(c.name);
    // Twelve seconds in tenths, two more than the time-out needs.
    for (int tenth = 1; tenth <= 120; ++tenth) {
        g.RunTo("never.json", tenth / 10.0);
        for (auto& c : cases) {
            // Rounding avoids comparing inexact products such as 3.2 * 10 with a whole number. The
            // answer at 0 is left out because the automatic response has given it.
            if (c.answerAt && *c.answerAt > 0 && std::lround(*c.answerAt * 10) == tenth) {
                // Holds for too-late.json as well: at 9.5 s its request is still open.
                EXPECT_TRUE(g.http.Respond(NetGame::Url(c.name), c.name)) << c.name;
            }
        }
    }
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome& o = g.outcomes[c.name];
        EXPECT_FALSE(o.error); // also not on a time-out
        if (c.handledAt) {
            ASSERT_TRUE(o.success);
            EXPECT_NEAR(*o.success, *c.handledAt, 2.5 * kFrame);
            EXPECT_TRUE(g.Timeouts(c.name).empty());
        } else {
            EXPECT_FALSE(o.success);
            auto timeouts = g.Timeouts(c.name);
            ASSERT_EQ(timeouts.size(), 1u);
            EXPECT_NEAR(timeouts[0]["gt"].get<double>() - o.started, 10.0, 2.5 * kFrame);
        }
    }
    EXPECT_EQ(g.outcomes["ready.json"].body, "ready");
    // They belong to too-late.json and never.json.
    EXPECT_EQ(g.CommErrors().size(), 2u); // one alert per time-out
    // Timed-out requests must leave the waiting count too, not just the answered ones.
    EXPECT_EQ(NetManager::Instance().Waiting(), 0);
}

// On the first request's clock: second and short start at 5 s, short is answered at 7 s, first
// times out at 10 s and second at 15 s. A counter shared between them would shift one of the
// time-outs.
TEST(NetRunner, EachRequestCountsItsOwnSeconds) {
    NetGame g;
    g.Get("first.json");
    g.RunTo("first.json", 5.0);
    g.Get("second.json"); // starting it leaves the first one's five seconds as they are
    g.Get("short.json");
    g.RunTo("short.json", 2.0);
    ASSERT_TRUE(g.http.Respond(NetGame::Url("short.json"), "{}")); // ending one neither
    // Eleven seconds of the second request are sixteen of the first, so both time-outs lie behind.
    g.RunTo("second.json", 11.0);
    auto first = g.Timeouts("first.json");
    auto second = g.Timeouts("second.json");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(first[0]["gt"].get<double>() - g.outcomes["first.json"].started, 10.0, 2.5 * kFrame);
    EXPECT_NEAR(second[0]["gt"].get<double>() - g.outcomes["second.json"].started, 10.0, 2.5 * kFrame);
    EXPECT_TRUE(g.outcomes["short.json"].success);
}

TEST(NetRunner, ErrorsGoToTheErrorCallbackOrElseToTheAlert) {
    NetGame g;
    g.Get("with-callback.json", true);
    g.Get("without-callback.json", false);
    g.Get("fine.json", false);
    // Five frames are well short of the first look at one second, so all three outcomes are found
    // by that same look.
    g.game.Frames(5);
    // A completed answer with a bad status counts as an error, just like the failed connection
    // below.
    g.http.Respond(NetGame::Url("with-callback.json"), "not found", 404);
    g.http.FailRequest(NetGame::Url("without-callback.json"), "Could not resolve host (curl error 6)");
    g.http.Respond(NetGame::Url("fine.json"), "{\"games\":[]}");
    g.RunTo("fine.json", 1.5);
    auto& with = g.outcomes["with-callback.json"];
    ASSERT_TRUE(with.error);
    EXPECT_EQ(with.errorText, "HTTP status 404");
    EXPECT_FALSE(with.success);
    EXPECT_FALSE(g.outcomes["without-callback.json"].success);
    EXPECT_EQ(g.outcomes["fine.json"].body, "{\"games\":[]}");
    EXPECT_EQ(g.CommErrors().size(), 1u); // only the request without an error callback
}

TEST(NetRunner, PostSendsItsFormInOrderAndWaitsTheSameWay) {
    NetGame g;
    std::optional<std::string> answer;
    NetManager::Instance().Post(NetGame::Url("submit"), {{"score", "12"}, {"name", "fox"}},
                                [&](engine::HttpRequest& r) { answer = r.Text(); });
    ASSERT_EQ(g.http.Requests().size() > 0, true);
    // The home screen may have made requests of its own; the newest is the one just posted.
    auto& request = g.http.Requests().back();
    EXPECT_EQ(request->Method(), "POST");
    EXPECT_EQ(g.http.Forms().at(request.get()), (engine::HttpForm{{"score", "12"}, {"name", "fox"}}));
    EXPECT_FALSE(
        g.game.Matching({{"ev", "http"}, {"action", "post"}, {"url", NetGame::Url("submit")}}).empty());
    g.http.Respond(NetGame::Url("submit"), "thanks");
    // Just past the first look, which comes at one second for a POST too.
    g.game.Seconds(1.1);
    EXPECT_EQ(answer, std::optional<std::string>("thanks"));
}

// With the time scale at 0 game time stands still while the run's own clock goes on. Two looks
// happen before the pause at 2.5 s; the third comes half a game second after it ends.
TEST(NetRunner, ThePauseScreenFreezesLooksAndTimeOut) {
    NetGame g;
    g.Get("paused.json");
    g.Get("answered-in-pause.json");
    g.RunTo("paused.json", 2.5);
    engine::Time::SetTimeScale(0);
    double pausedAt = g.game.Now();
    g.http.Respond(NetGame::Url("answered-in-pause.json"), "ok");
    // Waits on the run's clock, because RunTo waits for game time and that does not move here.
    g.game.RunUntil([&] { return g.game.Now() >= pausedAt + 30; }, 40);
    EXPECT_TRUE(g.Timeouts("paused.json").empty());
    EXPECT_FALSE(g.outcomes["answered-in-pause.json"].success); // not looked at while paused
    engine::Time::SetTimeScale(1);
    g.RunTo("paused.json", 10.5);
    // The answer came at 2.5 s of game time and is found by the look at 3 s, however long the
    // pause was.
    EXPECT_NEAR(*g.outcomes["answered-in-pause.json"].success, 3.0, 2.5 * kFrame);
    auto timeouts = g.Timeouts("paused.json");
    ASSERT_EQ(timeouts.size(), 1u);
    EXPECT_NEAR(timeouts[0]["gt"].get<double>() - g.outcomes["paused.json"].started, 10.0, 2.5 * kFrame);
    // "t" is on the run's clock: 30 s of pause and the remaining 7.5 s lie between the two.
    EXPECT_GT(timeouts[0]["t"].get<double>() - pausedAt, 30.0);
}

TEST(NetRunner, TheLoadingIndicatorShowsWhileWaitingAndOnlyWhenAsked) {
    NetGame g;
    engine::GameObject& loading = *PlayScene::Instance().m_loadingUIObj;
    ASSERT_FALSE(loading.ActiveSelf());
    g.Get("with-indicator.json", true, true);
    // Shown by the call itself, before a frame has run.
    EXPECT_TRUE(loading.ActiveSelf());
    g.RunTo("with-indicator.json", 1.5);
    // The look at one second found no answer, and that must not hide it.
    EXPECT_TRUE(loading.ActiveSelf());
    g.http.Respond(NetGame::Url("with-indicator.json"), "{}");
    // Answered at 1.5 s, handled by the look at 2 s.
    g.RunTo("with-indicator.json", 2.5);
    EXPECT_TRUE(g.outcomes["with-indicator.json"].loadingShownInCallback); // hidden after the callback
    EXPECT_FALSE(loading.ActiveSelf());

    // A time-out runs no callback of this test but still has to hide the indicator.
    g.Get("timing-out.json", true, true);
    g.RunTo("timing-out.json", 10.5);
    EXPECT_FALSE(loading.ActiveSelf());

    // Without the flag the indicator is left as it is, shown or not.
    loading.SetActive(true);
    g.Get("quiet.json", true, false);
    g.http.Respond(NetGame::Url("quiet.json"), "{}");
    g.RunTo("quiet.json", 1.5);
    EXPECT_TRUE(g.outcomes["quiet.json"].success);
    EXPECT_TRUE(loading.ActiveSelf());
}

TEST(NetRunner, TheShippedClientIsPolledByTheFrameLoopAndQuitCancelsWhatRuns) {
    // The space and the accented letter make the file URL need escaping; the process id keeps
    // parallel runs out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("zibbo net " + std::to_string(::getpid()) + " é");
    std::filesystem::create_directories(folder);
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // requested.
    std::ofstream(folder / "ourgames.json") << R"({"games": []})";
    std::optional<std::string> text;
    {
        GameHarness game;
        ASSERT_TRUE(game.RunToHome());
        NetManager::Instance().Get(engine::FileUrl((folder / "ourgames.json").string()),
                                   [&](engine::HttpRequest& r) { text = r.Text(); });
        game.Seconds(1.1);
        EXPECT_EQ(text, std::optional<std::string>(R"({"games": []})"));
    }
    std::filesystem::remove_all(folder);

    // Held outside the block, so the request can still be examined after the game is gone.
    std::shared_ptr<engine::HttpRequest> running;
    {
        ServiceChoices choices;
        testkit::Give<engine::HttpClientFake>(choices.http);
        GameHarness game({}, std::move(choices));
        ASSERT_TRUE(game.RunToHome());
        // Asked of the client directly, not through NetManager, and never answered: only the end
        // of the game can finish it.
        running = game.Services().http.Get("https://content.test/slow.json");
    }
    ASSERT_TRUE(running->IsDone());
    EXPECT_EQ(running->Error(), std::optional<std::string>("cancelled"));
}

// One request is answered after its cancellation, the other never; all four callbacks share one
// counter that must stay at 0.
TEST(NetRunner, ACancelledRequestCallsNothingAndShowsNoAlert) {
    NetGame g;
    int calls = 0;
    auto& runner = NetManager::Instance();
    auto answered = runner.Get(
        NetGame::Url("answered.json"), [&](engine::HttpRequest&) { ++calls; },
        [&](const std::string&) { ++calls; });
    auto forgotten = runner.Get(
        NetGame::Url("forgotten.json"), [&](engine::HttpRequest&) { ++calls; }, nullptr, false,
        [&] { ++calls; });
    g.game.Frames(3);
    runner.Cancel(answered);
    runner.Cancel(forgotten);
    g.http.Respond(NetGame::Url("answered.json"), "{}");
    // Long enough for the first look and for the time-out at ten seconds, had either request still
    // been waiting.
    g.game.Seconds(12);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(g.CommErrors().empty());
    EXPECT_TRUE(g.Timeouts("forgotten.json").empty());
    EXPECT_EQ(runner.Waiting(), 0);
    runner.Cancel(answered); // again: nothing
}
