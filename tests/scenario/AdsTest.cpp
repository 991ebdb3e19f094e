// Advertising through the house network, with a scripted web client serving the promotion
// document and its picture: the interstitial after every second round and the result 0.1 s after
// it closes, the alert and the result at once when none is loaded, the network's own random
// generator leaving the game's seeded round alone, the rewarded videos' countdown, and the bot
// closing an ad like a player.
#include "ScreensFixture.h"

#include "core/Config.h"
#include "core/GameSettings.h"
#include "engine/net/HttpClientFake.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AdNetworkFake.h"
#include "engine/sdk/HouseAdView.h"
#include "play/Player.h"
#include "play/PlayScene.h"
#include "runner/Autoplay.h"
#include "services/AdNetworkManager.h"
#include "services/VideoAdManager.h"
#include "support/TestServices.h"
#include "support/TestTempFolder.h"

#include <SDL_image.h>

#include <cmath>
#include <fstream>

using testkit::TempFolder;

using nlohmann::json;

namespace {

constexpr const char* kServer = "https://content.example.com";

std::string PngBytes(int w, int h) {
    TempFolder dir;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xff7fdccau);
    std::string path = (dir.Path() / "p.png").string();
    EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return TempFolder::Read(path);
}

// The promotion document: our own game (never shown), an inactive entry and `eligible` others.
std::string Document(int eligible) {
    json games = json::array();
    games.push_back({{"name", "Zibbo Stack"},
                     {"isActive", true},
                     {"imagePath", "banner/self.png"},
                     {"aosBundleID", "com.pemblequist.zibbostack"},
                     {"landingPageURL", "https://example.com/self"}});
    games.push_back({{"name", "Off"},
                     {"isActive", false},
                     {"imagePath", "banner/off.png"},
                     {"aosBundleID", "com.example.off"},
                     {"landingPageURL", "https://example.com/off"}});
    for (int i = 0; i < eligible; ++i)
        games.push_back({{"name", "Game " + std::to_string(i)},
                         {"isActive", true},
                         {"imagePath", "banner/game" + std::to_string(i) + ".png"},
                         {"aosBundleID", "com.example.game" + std::to_string(i)},
                         {"landingPageURL", "https://example.org/game" + std::to_string(i)}});
    return json{{"isActive", true}, {"games", games}}.dump();
}

// What the game is given at its start: the scripted web client, serving the promotion document
// (with `eligible` games and their pictures when `serve`, `document` in its place when given),
// house ads or (`houseAds` false) a network whose ads stay loading, touching neither the web nor
// any generator, and the settings naming the content server.
struct Setup {
    explicit Setup(bool serve, int eligible = 1, bool houseAds = true, const std::string& body = "") {
        http = &testkit::Give<engine::HttpClientFake>(choices.http);
        if (!houseAds) testkit::Give<engine::AdNetworkFake>(choices.ads).loads = engine::AdNetworkFake::LoadOutcome::Pending;
        std::ofstream(settings.Path() / "settings.json") << json{{"content_server", kServer}}.dump();
        GameSettings s;
        s.contentServer = kServer;
        document = Config::FromSettings(s, "").GAME_BANNER_ADDRESS;
        std::string folder = document.substr(0, document.rfind('/') + 1);
        if (!body.empty()) http->SetAutoResponse(document, body);
        if (serve) {
            http->SetAutoResponse(document, Document(eligible));
            for (int i = 0; i < eligible; ++i)
                http->SetAutoResponse(folder + "banner/game" + std::to_string(i) + ".png",
                                      PngBytes(280, 380));
        }
    }
    std::function<void(Options&)> Configure(std::function<void(Options&)> more = {}) {
        std::string file = (settings.Path() / "settings.json").string();
        return [file, more](Options& o) {
            o.settingsFile = file;
            if (more) more(o);
        };
    }

    TempFolder settings;
    ServiceChoices choices; // handed to the game
    engine::HttpClientFake* http = nullptr;
    std::string document;
};

struct AdsGame {
    explicit AdsGame(bool serve, int eligible = 1, std::function<void(Options&)> more = {}, bool houseAds = true,
                     const std::string& body = "")
        : setup(serve, eligible, houseAds, body), s(std::move(setup.choices), setup.Configure(std::move(more))) {}

    // Back to HOME in a freshly loaded play scene.
    void Restart() {
        GameManager::Instance().ChangeScene("PlayScene");
        EXPECT_TRUE(s.game.RunUntil({{"ev", "PlayState"}, {"value", "HOME"}}, 5));
        s.game.Frames(3);
    }
    void EndRound() {
        s.StartRound();
        s.Play().PlusScore();
        s.Play().SetPlayState(PlayState::GAMEOVER);
    }

    Setup setup;
    ScreensGame s;
};

std::size_t IndexOf(const std::vector<json>& events, const json& pattern, std::size_t from = 0) {
    for (std::size_t i = from; i < events.size(); ++i)
        if (GameHarness::Matches(pattern, events[i])) return i;
    return events.size();
}

} // namespace

TEST(Ads, EverySecondRoundShowsTheInterstitialAndTheResultOpensATenthOfASecondAfterItCloses) {
    AdsGame g(true);
    g.s.game.Frames(3);
    EXPECT_EQ(g.s.game.Matching({{"ev", "ad"}, {"action", "request"}, {"type", "INTERSTITIAL"}}).size(), 1u);
    EXPECT_EQ(g.s.game.Matching({{"ev", "ad"}, {"action", "loaded"}, {"type", "INTERSTITIAL"}}).size(), 1u);
    std::string folder = g.setup.document.substr(0, g.setup.document.rfind('/') + 1);
    bool pictureAsked = false;
    for (auto& r : g.setup.http->Requests()) {
        EXPECT_EQ(r->Url().find("self.png"), std::string::npos) << "our own game is never advertised";
        EXPECT_EQ(r->Url().find("off.png"), std::string::npos) << "an inactive entry is never shown";
        pictureAsked = pictureAsked || r->Url() == folder + "banner/game0.png";
    }
    EXPECT_TRUE(pictureAsked);

    g.EndRound(); // the first round: no ad
    ASSERT_TRUE(g.s.ShownWithin("result", 3));
    EXPECT_TRUE(g.s.game.Matching({{"ev", "ad"}, {"action", "show"}}).empty());

    g.Restart();
    std::size_t mark = g.s.Mark();
    g.EndRound();
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "ad"}, {"action", "show"}}, 3));
    EXPECT_EQ(g.s.Since(mark, {{"ev", "ad"}, {"action", "show"}})[0]["loaded"], true);
    EXPECT_EQ(g.s.Since(mark, {{"ev", "panel"}, {"name", "ad"}, {"shown", true}}).size(), 1u);
    EXPECT_FALSE(g.s.ShownWithin("result", 3)) << "never while the ad is showing";

    ASSERT_TRUE(g.s.game.PressButton("ad/CLOSE"));
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "ad"}, {"action", "closed"}}, 1));
    double closed = g.s.game.Now();
    ASSERT_TRUE(g.s.ShownWithin("result", 1));
    EXPECT_NEAR(g.s.game.Now() - closed, AdNetworkManager::INTERSTITIAL_CALLBACK_DELAY, 1.5 / 60);
    const auto& events = g.s.game.Events();
    std::size_t close = IndexOf(events, {{"ev", "ad"}, {"action", "closed"}}, mark);
    EXPECT_EQ(events[close + 1]["action"], "request") << "a fresh interstitial is asked for at once";
    EXPECT_EQ(g.s.Since(mark, {{"ev", "panel"}, {"name", "ad"}, {"shown", false}}).size(), 1u);
    EXPECT_EQ(g.s.Since(mark, {{"ev", "result"}}).size(), 1u);
}

TEST(Ads, AnInterstitialNotLoadedGivesTheCommunicationAlertAndTheResultAtOnce) {
    AdsGame g(false); // the document never answers: the ad stays loading
    g.EndRound();
    ASSERT_TRUE(g.s.ShownWithin("result", 3));
    g.Restart();
    std::size_t mark = g.s.Mark();
    g.EndRound();
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "ad"}, {"action", "show"}}, 3));
    auto show = g.s.Since(mark, {{"ev", "ad"}, {"action", "show"}});
    EXPECT_EQ(show[0]["loaded"], false);
    auto alert = g.s.Since(mark, {{"ev", "dialog"}});
    ASSERT_EQ(alert.size(), 1u);
    EXPECT_EQ(alert[0]["title"], "");
    EXPECT_EQ(alert[0]["message"], GameManager::Instance().GetLanguageText(LanguageTextType::COMM_ERR));
    auto result = g.s.Since(mark, {{"ev", "result"}});
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["f"], show[0]["f"]) << "the result opens behind the alert, in the same frame";
    EXPECT_TRUE(g.s.Since(mark, {{"ev", "panel"}, {"name", "ad"}}).empty());
}

// A promotion document from the server that is not one we can use loads no ad and hurts nothing:
// nested past any real document's depth, trailing bytes, or a switch that is not a true/false.
TEST(Ads, ADocumentNestedTooDeepOrOfOddTypesLoadsNoAd) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string cases[] = {
        R"({"isActive": true, "games": )" + deep + "}",
        R"({"isActive": true, "games": []} trailing)",
        R"({"isActive": "yes", "games": [{"isActive": "yes", "imagePath": "banner/game0.png"}]})",
    };
    for (const std::string& doc : cases) {
        AdsGame g(false, 1, {}, true, doc);
        g.s.game.Frames(10);
        EXPECT_TRUE(g.s.game.Matching({{"ev", "ad"}, {"action", "loaded"}}).empty()) << doc.substr(0, 80);
    }
}

TEST(Ads, TheNetworksOwnGeneratorLeavesTheSeededRoundAlone) {
    // The same seeded round, the same content served, played with house ads picked from three
    // games and with no house ads at all.
    auto play = [](bool houseAds) {
        AdsGame g(true, 3, {}, houseAds);
        g.s.game.Frames(3);
        EXPECT_EQ(g.s.game.Matching({{"ev", "ad"}, {"action", "loaded"}}).size(), houseAds ? 1u : 0u);
        // The banner of our games opens on this HOME in both runs; it is closed the same way.
        if (g.s.game.RunUntil({{"ev", "panel"}, {"name", "banner"}, {"shown", true}}, 3, true)) {
            g.s.game.Seconds(0.5);
            EXPECT_TRUE(g.s.game.PressButton("CLOSE"));
            g.s.game.Seconds(0.5);
        }
        g.s.StartRound();
        // Each piece is dropped over the base's middle, so the tower grows and the round goes on.
        Player& fox = *engine::GameObject::FindObjectOfType<PlayScene>()->m_player;
        const float half = Config::PLAYER_MOVE_SPEED / 120.0f + 1e-4f;
        for (int i = 0; i < 8; ++i) {
            if (!g.s.game.RunUntil([&] {
                    return fox.CurrentZibbo() && !fox.IsTurn() &&
                           std::abs(fox.GetTransform().Position().x - Config::SCREEN_HARF_RECT_X) <= half;
                }, 10))
                break;
            g.s.game.Tap(320, 600);
            g.s.game.Frames(40);
        }
        std::vector<json> made;
        for (auto e : g.s.game.EventsOf("piece_made"))
            made.push_back({e["type"], e["f"], e["x"]});
        return made;
    };
    auto withAds = play(true);
    auto without = play(false);
    ASSERT_GE(withAds.size(), 4u);
    EXPECT_EQ(withAds, without);
}

TEST(Ads, RewardedVideosGrantTheirRewardWhenTheCountdownRunsOut) {
    EXPECT_EQ(static_cast<int>(AdNetworkManager::AdType::BANNER), 0);
    EXPECT_EQ(static_cast<int>(AdNetworkManager::AdType::INTERSTITIAL), 1);
    EXPECT_EQ(static_cast<int>(AdNetworkManager::AdType::REWARD_BASED_VIDEO), 2);
    AdsGame g(true);
    AdNetworkManager& ads = AdNetworkManager::Instance();
    std::size_t mark = g.s.Mark();
    int rewards = 0;
    ads.ShowRewardBasedVideo(5, [&] { ++rewards; }); // before InitRewardBasedVideo: nothing at all
    EXPECT_EQ(g.s.Mark(), mark);

    ads.InitRewardBasedVideo();
    ads.RequestAd(AdNetworkManager::AdType::REWARD_BASED_VIDEO);
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "ad"}, {"action", "loaded"}, {"type", "REWARD_BASED_VIDEO"}}, 1));
    mark = g.s.Mark();
    ads.ShowRewardBasedVideo(5, [&] { ++rewards; });
    EXPECT_EQ(g.s.Since(mark, {{"ev", "panel"}, {"name", "ad"}, {"shown", true}}).size(), 1u);
    g.s.game.Seconds(engine::AdNetworkHouse::kVideoSeconds - 0.2);
    EXPECT_EQ(rewards, 0);
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "ad"}, {"action", "reward"}, {"type", "REWARD_BASED_VIDEO"}}, 0.5));
    EXPECT_EQ(rewards, 1);
    mark = g.s.Mark();
    ASSERT_TRUE(g.s.game.PressButton("ad/CLOSE"));
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "ad"}, {"action", "loaded"}, {"type", "REWARD_BASED_VIDEO"}}, 1))
        << "asked for again after the close";
    EXPECT_EQ(g.s.Since(mark, {{"ev", "ad"}, {"action", "closed"}}).size(), 1u);
    EXPECT_EQ(rewards, 1);

    // The second network: closing early is a skip and gives nothing; watching to the end rewards.
    VideoAdManager& video = VideoAdManager::Instance();
    video.Init();
    ASSERT_TRUE(g.s.game.RunUntil([&] { return video.IsReady(); }, 1));
    int videoRewards = 0;
    video.ShowRewardedVideo(10, [&] { ++videoRewards; });
    g.s.game.Seconds(1);
    ASSERT_TRUE(g.s.game.PressButton("ad/CLOSE"));
    g.s.game.Frames(2);
    EXPECT_EQ(videoRewards, 0);
    ASSERT_TRUE(g.s.game.RunUntil([&] { return video.IsReady(); }, 1));
    video.ShowRewardedVideo(10, [&] { ++videoRewards; });
    g.s.game.Seconds(engine::AdNetworkHouse::kVideoSeconds + 0.2);
    ASSERT_TRUE(g.s.game.PressButton("ad/CLOSE"));
    g.s.game.Frames(2);
    EXPECT_EQ(videoRewards, 1);
}

TEST(Ads, TheBotClosesAHouseAdAfterAboutASecond) {
    AdsGame g(true, 1, [](Options& o) {
        o.autoplay = true;
        o.autoplayAccuracy = 0;
    });
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "panel"}, {"name", "ad"}, {"shown", true}}, 120));
    double shown = g.s.game.Now();
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "panel"}, {"name", "ad"}, {"shown", false}}, 3));
    EXPECT_NEAR(g.s.game.Now() - shown, Autoplay::AD_WAIT, 2.5 / 60);
    EXPECT_TRUE(g.s.ShownWithin("result", 1));
}

TEST(Ads, ABannerShowsAlongTheTopOnceLoadedUntilDestroyed) {
    AdsGame g(true);
    g.s.game.Frames(3);
    AdNetworkManager::Instance().RequestAd(AdNetworkManager::AdType::BANNER);
    ASSERT_TRUE(g.s.game.RunUntil({{"ev", "ad"}, {"action", "loaded"}, {"type", "BANNER"}}, 1));
    g.s.game.Frames(1);
    auto* view = engine::GameObject::FindObjectOfType<engine::HouseAdView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGameObject().Name(), "HouseAdBanner");
    EXPECT_EQ(engine::UI::FindActiveButton("ad/CLOSE"), nullptr) << "a banner is not a full-screen ad";
    AdNetworkManager::Instance().AdDestroy(AdNetworkManager::AdType::BANNER);
    g.s.game.Frames(1);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<engine::HouseAdView>(), nullptr);
}

TEST(Ads, EveryHomeThrowsTheLastInterstitialAwayAndAsksTheNetworkForANewOne) {
    ServiceChoices choices;
    engine::AdNetworkFake& fake = testkit::Give<engine::AdNetworkFake>(choices.ads);
    {
        ScreensGame s(std::move(choices));
        EXPECT_EQ(fake.appId, GameSettings{}.adAppId);
        auto* first = fake.Last(engine::AdNetworkFake::Kind::Interstitial);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->unitId, GameSettings{}.interstitialAdId);
        EXPECT_EQ(first->loads, 1);
        fake.Deliver();
        EXPECT_EQ(s.game.Matching({{"ev", "ad"}, {"action", "loaded"}}).size(), 1u);

        GameManager::Instance().ChangeScene("PlayScene");
        ASSERT_TRUE(s.game.RunUntil({{"ev", "PlayState"}, {"value", "HOME"}}, 5));
        EXPECT_FALSE(fake.IsLive(first)) << "destroyed and let go";
        auto* second = fake.Last(engine::AdNetworkFake::Kind::Interstitial);
        ASSERT_NE(second, first);
        EXPECT_EQ(second->loads, 1);

        // Shown and closed by the player: a fresh one is asked for before the callback's 0.1 s.
        fake.Deliver();
        int results = 0;
        AdNetworkManager::Instance().ShowInterstitial([&] { ++results; });
        EXPECT_EQ(second->shows, 1);
        second->Close();
        fake.Deliver();
        EXPECT_EQ(results, 0);
        EXPECT_NE(fake.Last(engine::AdNetworkFake::Kind::Interstitial), second);
        s.game.Seconds(AdNetworkManager::INTERSTITIAL_CALLBACK_DELAY + 2.0 / 60);
        EXPECT_EQ(results, 1);
    }
}
