// The services of a run that must reach nothing (a round's verification): no answer ever comes
// from the web or an ad server, the game service stays signed out with an empty board, analytics
// and sharing send nothing, and what still runs at the end is cancelled.
#include "engine/net/HttpClientOffline.h"
#include "engine/sdk/AdNetworkOffline.h"
#include "engine/sdk/AnalyticsOffline.h"
#include "engine/sdk/GameServicesOffline.h"
#include "engine/sdk/SharePluginOffline.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace engine;

TEST(OfflineServices, WebRequestsStayRunningUntilCancelledAndAnAbortedOneLeaves) {
    auto client = std::make_unique<HttpClientOffline>();
    auto get = client->Get("https://example.com/cdn/html5-common/ourgames.json");
    auto post = client->Post("https://example.com/form", {{"a", "b"}});
    auto aborted = client->Get("https://example.com/x.png");
    for (int frame = 0; frame < 3; ++frame)
        client->Poll();
    EXPECT_FALSE(get->IsDone());
    EXPECT_FALSE(post->IsDone());
    aborted->Abort();
    EXPECT_EQ(client->Running(), 2u);
    client->CancelAll();
    for (const auto& r : {get, post}) {
        ASSERT_TRUE(r->IsDone());
        EXPECT_EQ(r->Error(), std::optional<std::string>("cancelled"));
    }
    EXPECT_EQ(client->Running(), 0u);
    auto late = client->Get("https://example.com/late");
    client.reset(); // the client's end cancels what it still holds
    EXPECT_EQ(late->Error(), std::optional<std::string>("cancelled"));
}

TEST(OfflineServices, AdsNeverLoadAndTheGameServiceAnswersAtOnceSignedOut) {
    AdNetworkOffline ads;
    std::vector<AdEvent> events;
    auto interstitial = ads.CreateInterstitial("unit", [&](AdEvent e) { events.push_back(e); });
    interstitial->LoadAd();
    interstitial->Show();
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_TRUE(events.empty());

    GameServicesOffline services;
    std::vector<bool> answers;
    auto answer = [&](bool ok) { answers.push_back(ok); };
    services.Authenticate(answer);
    services.ReportScore(12, "board", answer);
    services.ReportProgress("achievement", 100, answer);
    services.IncrementAchievement("achievement", 1, answer);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(services.IsAuthenticated());
    std::optional<LeaderboardScoreData> board;
    services.LoadScores("board", LeaderboardStart::TopScores, 1, LeaderboardCollection::Public,
                        LeaderboardTimeSpan::AllTime, [&](const LeaderboardScoreData& d) { board = d; });
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->valid);
    EXPECT_TRUE(board->scores.empty());

    AnalyticsOffline analytics;
    std::optional<DependencyStatus> status;
    analytics.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_EQ(status, DependencyStatus::Available);
    SharePluginOffline share;
    EXPECT_FALSE(share.CallSharePost(ShareTarget::FACEBOOK, "message", "https://example.com", "", ""));
}
