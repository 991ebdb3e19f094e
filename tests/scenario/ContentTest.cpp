// Our other games, through the trace: the catalogue (every entry listed, presses open the landing
// page and report it, failures hide it) and the home banner (once per run, eligible entries only,
// LANDING and CLOSE, autoplay closes it), against a scripted web client and against the sample
// content installed with the assets, also from a folder whose name has spaces and non-ASCII.
#include "core/Config.h"
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "fakes/HttpClientFake.h"
#include "engine/net/PictureBudget.h"
#include "engine/net/Url.h"
#include "engine/platform/Paths.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "play/PlayScene.h"
#include "runner/Autoplay.h"
#include "screens/GameBannerPopup.h"
#include "screens/HomePanel.h"
#include "screens/OurGameItem.h"
#include "screens/OurGamesUI.h"
#include "screens/ScrollView.h"
#include "services/ImageCache.h"
#include "support/GameHarness.h"
#include "support/TestServices.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A real picture to serve (170 x 170 at 2x: 340 x 340 pixels).
std::string Picture() {
    return ReadFile(fs::path(ZIBBO_ASSET_DIR) / "data/content/cdn/html5-common/ourgames/coralchef.png");
}

OurGamesUI& Catalogue() { return *PlayScene::Instance().m_homePanel->m_ourGameUI; }
GameBannerPopup& Banner() { return *PlayScene::Instance().m_gameBannerPopup; }

json Game(const std::string& id, const std::string& imagePath, const std::string& landing) {
    return {{"name", "Game " + id},       {"imagePath", imagePath}, {"description", "About " + id},
            {"rewardCoin", "1"},          {"landingPageURL", landing}, {"iosBundleID", "ios." + id},
            {"aosBundleID", "com.pemblequist." + id}};
}

json BannerEntry(const std::string& id, bool active, const std::string& imagePath = "") {
    return {{"name", id},
            {"isActive", active},
            {"imagePath", imagePath.empty() ? "banner/" + id + ".png" : imagePath},
            {"landingPageURL", "https://example.com/" + id},
            {"iosBundleID", "ios." + id},
            {"aosBundleID", "com.pemblequist." + id}};
}

// A game at HOME whose web requests the test answers; the banner's document is answered by
// `banner` (a body), or failed when empty.
class FakeGame {
    ServiceChoices m_choices;
    engine::HttpClientFake& m_http = testkit::Give<engine::HttpClientFake>(m_choices.http);

public:
    GameHarness game{{}, std::move(m_choices)};
    engine::HttpClientFake& http = m_http;
    const Config& config = game.Services().config;

    ~FakeGame() { ImageCache::WaitForWrites(); } // before the data folder goes

    // `render`: frames are drawn, so shown pictures are textures too; `settingsFile`: the run's
    // settings (none: the built-in ones, with the bundled sample content).
    explicit FakeGame(const std::string& banner = "", bool render = false, const std::string& settingsFile = "")
        : game([&](Options& o) { o.render = render, o.settingsFile = settingsFile; }, std::move(m_choices)) {
        EXPECT_TRUE(game.RunToHome());
        if (banner.empty())
            http.FailRequest(config.GAME_BANNER_ADDRESS, "no banner in this test");
        else
            http.Respond(config.GAME_BANNER_ADDRESS, banner);
        game.Seconds(1.2); // the runner looks once a second
    }

    // Answers every picture request the game has started with `picture`, until none is running.
    void ServePictures(const std::string& picture = Picture(), int rounds = 20) {
        for (int guard = 0; guard < rounds; ++guard) {
            bool any = false;
            for (const auto& r : http.Requests())
                if (!r->IsDone() && r->Url() != config.OURGAME_ADDRESS && r->Url() != config.GAME_BANNER_ADDRESS) {
                    http.Respond(r->Url(), picture);
                    any = true;
                }
            game.Frames(2);
            if (!any) break;
        }
    }
    std::size_t Mark() const { return game.Events().size(); }
    std::vector<json> Since(std::size_t mark, const json& pattern) const {
        std::vector<json> out;
        for (std::size_t i = mark; i < game.Events().size(); ++i)
            if (GameHarness::Matches(pattern, game.Events()[i])) out.push_back(game.Events()[i]);
        return out;
    }

    // Opens the catalogue and answers its document with `body`, then serves its pictures.
    void OpenCatalogue(const std::string& body) {
        EXPECT_TRUE(game.PressButton("OURGAMES"));
        http.Respond(config.OURGAME_ADDRESS, body);
        game.Seconds(1.2);
        ServePictures();
        game.Seconds(0.5);
    }
};

std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    ScrollView& list = *Catalogue().m_gameScrollView;
    for (int i = 0; i < list.GetChildCount(); ++i) names.push_back(list.GetItem(i)->Name());
    return names;
}

} // namespace

TEST(ContentCatalogue, ListsEveryEntryButThisGameAndOpensTheWindowWithPicturesCached) {
    FakeGame g;
    json doc = {{"games",
                 {Game("moon", "https://cdn.test/img/moon.png", "https://example.com/moon"),
                  Game("zibbostack", "https://cdn.test/img/self.png", "https://example.com/self"),
                  Game("empty", "", "https://example.org/empty"),
                  Game("prefs", "https://cdn.test/evil/prefs.json", "https://example.org/prefs"),
                  Game("last", "https://cdn.test/img/last.png", "https://example.org/last")}}};
    const std::string prefsBefore = ReadFile(g.game.DataDir() / "prefs.json");
    g.OpenCatalogue(doc.dump());

    EXPECT_EQ(RowNames(), (std::vector<std::string>{"com.pemblequist.moon", "com.pemblequist.empty",
                                                    "com.pemblequist.prefs", "com.pemblequist.last"}));
    EXPECT_TRUE(Catalogue().m_ourGamesObj->ActiveSelf()) << "the window opens once the rows are filled";
    auto* first = Catalogue().m_gameScrollView->GetItem(0)->GetComponent<OurGameItem>();
    EXPECT_EQ(first->m_nameText->GetText(), "Game moon");
    EXPECT_EQ(first->m_descText->GetText(), "About moon");
    // Rows with a picture show it (340 px); the one without keeps the template's.
    auto pictureWidth = [](int row) {
        auto* item = Catalogue().m_gameScrollView->GetItem(row)->GetComponent<OurGameItem>();
        return item->m_gameImage->GetSprite()->width;
    };
    EXPECT_EQ(pictureWidth(0), 340);
    EXPECT_NE(pictureWidth(1), 340);
    EXPECT_EQ(pictureWidth(2), 340) << "a refused cache name still shows its picture";
    EXPECT_EQ(pictureWidth(3), 340);

    ImageCache::WaitForWrites();
    EXPECT_TRUE(fs::is_regular_file(g.game.DataDir() / "moon.png"));
    EXPECT_TRUE(fs::is_regular_file(g.game.DataDir() / "last.png"));
    EXPECT_EQ(ReadFile(g.game.DataDir() / "prefs.json"), prefsBefore) << "a picture overwrote the preferences";
    EXPECT_FALSE(fs::exists(g.game.DataDir() / "self.png"));

    // The next opening clears the list, and reads the cached pictures through file URLs.
    EXPECT_TRUE(g.game.PressButton("CLOSE"));
    g.game.Seconds(0.6);
    EXPECT_FALSE(Catalogue().GetGameObject().ActiveSelf());
    std::size_t mark = g.Mark();
    g.OpenCatalogue(doc.dump());
    EXPECT_EQ(RowNames().size(), 4u);
    auto gets = g.Since(mark, {{"ev", "http"}, {"action", "get"}});
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ(gets[1]["url"], engine::FileUrl((g.game.DataDir() / "moon.png").string()));
}

// A server's document can make the game neither read local files nor hold pictures without end:
// pictures it names as file:// addresses are never asked for, it lists at most 64 games, and of
// pictures that each decode to 16 MiB only as many are decoded as fit in 64 MiB together; the
// other rows keep their template's picture.
TEST(ContentCatalogue, AServersDocumentReadsNoLocalFileAndItsPicturesStayWithinTheBound) {
    // The catalogue of a content server rather than of the bundled sample content.
    const fs::path settings = fs::temp_directory_path() / ("zibbo-server-" + std::to_string(::getpid()) + ".json");
    std::ofstream(settings) << R"({"content_server": "https://cdn.test"})";
    FakeGame g("", true, settings.string());
    fs::remove(settings);
    ASSERT_EQ(g.config.SERVER_ADDRESS, "https://cdn.test/cdn/html5-common/");
    json games = json::array();
    for (const char* local : {"file:///dev/zero", "file:///etc/passwd.png", "FILE://localhost/tmp/fifo.png"})
        games.push_back(Game("local" + std::to_string(games.size()), local, "https://example.com/local"));
    for (int i = 0; i < 70; ++i)
        games.push_back(Game("big" + std::to_string(i), "https://cdn.test/big/" + std::to_string(i) + ".png",
                             "https://example.com/big"));
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 2048, 2048, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(big, nullptr, 0xff2266aau);
    const fs::path file = g.game.DataDir().parent_path() / ("zibbo-big-" + std::to_string(::getpid()) + ".png");
    ASSERT_EQ(IMG_SavePNG(big, file.c_str()), 0);
    SDL_FreeSurface(big);
    const std::string picture = ReadFile(file);
    fs::remove(file);
    ASSERT_LT(picture.size(), 200000u) << "a small file that decodes to 16 MiB";

    const std::size_t mark = g.Mark();
    EXPECT_TRUE(g.game.PressButton("OURGAMES"));
    g.http.Respond(g.config.OURGAME_ADDRESS, json{{"games", games}}.dump());
    g.game.Seconds(1.2);
    g.ServePictures(picture, 300);
    g.game.Seconds(0.5);

    ASSERT_EQ(RowNames().size(), static_cast<std::size_t>(OurGamesUI::kMaxListed));
    EXPECT_TRUE(Catalogue().m_ourGamesObj->ActiveSelf());
    for (const json& get : g.Since(mark, {{"ev", "http"}, {"action", "get"}}))
        EXPECT_FALSE(engine::IsFileUrl(get["url"].get<std::string>())) << get["url"];
    int shown = 0;
    for (int row = 0; row < Catalogue().m_gameScrollView->GetChildCount(); ++row)
        shown += Catalogue().m_gameScrollView->GetItem(row)->GetComponent<OurGameItem>()->m_gameImage->GetSprite()->width == 2048;
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(engine::PictureBudget::InUse(), engine::PictureBudget::kMaxBytes);
}

TEST(ContentCatalogue, PressingAnItemOpensItsWebPageOnlyAndReportsIt) {
    FakeGame g;
    json doc = {{"games",
                 {Game("moon", "", "https://example.com/moon"), Game("sneaky", "", "file:///etc/passwd"),
                  Game("script", "", "javascript:alert(1)")}}};
    g.OpenCatalogue(doc.dump());
    struct Case {
        std::string button, url, event;
    } cases[] = {
        {"com.pemblequist.moon", "https://example.com/moon", "ourgames_moon"},
        {"com.pemblequist.sneaky", "", "ourgames_sneaky"},
        {"com.pemblequist.script", "", "ourgames_script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::size_t mark = g.Mark();
        ASSERT_TRUE(g.game.PressButton(c.button));
        auto opened = g.Since(mark, {{"ev", "open_url"}});
        if (c.url.empty()) {
            EXPECT_TRUE(opened.empty());
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0]["url"], c.url);
        }
        auto sent = g.Since(mark, {{"ev", "analytics"}});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["name"], "our_games");
        EXPECT_EQ(sent[0]["param"], c.event);
        EXPECT_EQ(sent[0]["value"], "button_click");
    }
}

// Dragging the list up by a third of a row or more brings the next row in; the lift of that drag
// opens nothing, the next press does.
TEST(ContentCatalogue, DraggingScrollsARowAtATimeAndTheDragOpensNothing) {
    FakeGame g;
    json games = json::array();
    for (const char* id : {"a", "b", "c", "d", "e", "f"}) games.push_back(Game(id, "", std::string("https://example.com/") + id));
    g.OpenCatalogue(json{{"games", games}}.dump());
    ASSERT_EQ(RowNames().size(), 6u);
    std::size_t mark = g.Mark();
    engine::Input::TouchDown(0, {320, 700});
    g.game.Frames(2);
    for (float y = 690; y >= 540; y -= 10) {
        engine::Input::TouchMove(0, {320, y});
        g.game.Frames(1);
    }
    EXPECT_EQ(Catalogue().FirstRow(), 2) << "150 px is two steps of a third of a row";
    EXPECT_TRUE(Catalogue().Scrolled());
    engine::Input::TouchUp(0, {320, 540});
    g.game.Frames(3);
    EXPECT_TRUE(g.Since(mark, {{"ev", "open_url"}}).empty());
    ASSERT_TRUE(g.game.PressButton("com.pemblequist.c"));
    EXPECT_EQ(g.Since(mark, {{"ev", "open_url"}}).size(), 1u);
}

// However the document fails, the player sees the alert and the catalogue goes away.
TEST(ContentCatalogue, AFailedTimedOutOrMalformedDocumentShowsTheAlertAndHidesTheCatalogue) {
    enum class Answer { Error, NotJson, NoGames, Never };
    for (Answer answer : {Answer::Error, Answer::NotJson, Answer::NoGames, Answer::Never}) {
        SCOPED_TRACE(static_cast<int>(answer));
        FakeGame g;
        std::size_t mark = g.Mark();
        ASSERT_TRUE(g.game.PressButton("OURGAMES"));
        if (answer == Answer::Error) g.http.FailRequest(g.config.OURGAME_ADDRESS, "HTTP 500");
        if (answer == Answer::NotJson) g.http.Respond(g.config.OURGAME_ADDRESS, "<html>oops</html>");
        if (answer == Answer::NoGames) g.http.Respond(g.config.OURGAME_ADDRESS, R"({"items": []})");
        g.game.Seconds(answer == Answer::Never ? 11 : 1.5);
        EXPECT_EQ(g.Since(mark, {{"ev", "dialog"}}).size(), 1u);
        EXPECT_FALSE(Catalogue().GetGameObject().ActiveSelf());
        EXPECT_EQ(g.Since(mark, {{"ev", "panel"}, {"name", "ourgames"}, {"shown", false}}).size(), 1u);
        EXPECT_EQ(g.Since(mark, {{"ev", "panel"}, {"name", "loading"}, {"shown", false}}).size(), 1u);
    }
}

TEST(ContentBanner, PicksOnlyEligibleEntriesTheLastIncludedAndLandingKeepsItOpen) {
    json doc = {{"isActive", true},
                {"games",
                 {BannerEntry("zibbostack", true), BannerEntry("off", false), BannerEntry("last", true, "x/last.png")}}};
    FakeGame g(doc.dump());
    ASSERT_TRUE(g.http.IsRunning(g.config.SERVER_ADDRESS + "x/last.png"));
    g.ServePictures();
    g.game.Seconds(0.5);
    EXPECT_EQ(g.game.Matching({{"ev", "panel"}, {"name", "banner"}, {"shown", true}}).size(), 1u);
    EXPECT_TRUE(GameManager::Instance().IsGameBannerPopup());
    EXPECT_EQ(Banner().m_gameBannerImage->GetSprite()->width, 340) << "shown at the picture's own size";
    ImageCache::WaitForWrites();
    EXPECT_TRUE(fs::is_regular_file(g.game.DataDir() / "last.png"));

    std::size_t mark = g.Mark();
    ASSERT_TRUE(g.game.PressButton("LANDING"));
    g.game.Seconds(0.5);
    auto opened = g.Since(mark, {{"ev", "open_url"}});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "https://example.com/last");
    EXPECT_TRUE(Banner().IsWindowOpen());
    ASSERT_TRUE(g.game.PressButton("CLOSE"));
    g.game.Seconds(0.5);
    EXPECT_FALSE(Banner().GetGameObject().ActiveSelf());
    EXPECT_EQ(g.Since(mark, {{"ev", "panel"}, {"name", "banner"}, {"shown", false}}).size(), 1u);
}

// Nothing to show: no banner, no crash, nothing left in the way, and the next HOME asks again.
// A tap on the home screen's SOUND button while a window is up lands on the window: nothing
// behind it is pressed.
TEST(ContentWindows, TakeEveryTouchSoNothingBehindThemIsPressed) {
    json doc = {{"isActive", true}, {"games", {BannerEntry("moon", true)}}};
    FakeGame g(doc.dump());
    g.ServePictures();
    g.game.Seconds(0.5);
    ASSERT_TRUE(Banner().IsWindowOpen());
    const float soundX = 320 + 90, soundY = 1136 - 120;
    std::size_t mark = g.Mark();
    g.game.Tap(soundX, soundY);
    g.game.Frames(3);
    EXPECT_TRUE(g.Since(mark, {{"ev", "button"}}).empty());

    ASSERT_TRUE(g.game.PressButton("CLOSE"));
    g.game.Seconds(0.5);
    g.OpenCatalogue(json{{"games", {Game("moon", "", "https://example.com/moon")}}}.dump());
    ASSERT_TRUE(Catalogue().m_ourGamesObj->ActiveSelf());
    mark = g.Mark();
    g.game.Tap(soundX, soundY);
    g.game.Frames(3);
    EXPECT_TRUE(g.Since(mark, {{"ev", "button"}}).empty());
    // With both closed the same tap reaches the button.
    ASSERT_TRUE(g.game.PressButton("CLOSE"));
    g.game.Seconds(0.5);
    mark = g.Mark();
    g.game.Tap(soundX, soundY);
    g.game.Frames(3);
    EXPECT_EQ(g.Since(mark, {{"ev", "button"}, {"name", "SOUND"}}).size(), 1u);
}

// The web request runner outlives the play scene: documents that arrive after it was reloaded
// are dropped, not handed to the windows of the scene that is gone.
TEST(ContentWindows, DocumentsArrivingAfterTheSceneWasReloadedAreIgnored) {
    ServiceChoices choices;
    engine::HttpClientFake& http = testkit::Give<engine::HttpClientFake>(choices.http);
    GameHarness game({}, std::move(choices));
    const Config& config = game.Services().config;
    ASSERT_TRUE(game.RunToHome());
    game.Seconds(0.6); // the scene's fade-in is over
    ASSERT_TRUE(game.PressButton("OURGAMES"));
    const std::size_t loads = game.EventsOf("scene_switch").size();
    GameManager::Instance().ChangeScene("PlayScene");
    ASSERT_TRUE(game.RunUntil([&] { return game.EventsOf("scene_switch").size() > loads; }, 5));
    json banner = {{"isActive", true}, {"games", {BannerEntry("moon", true)}}};
    // The first banner request and the catalogue's belong to the scene that is gone.
    EXPECT_TRUE(http.Respond(config.GAME_BANNER_ADDRESS, banner.dump()));
    EXPECT_TRUE(http.Respond(config.OURGAME_ADDRESS, json{{"games", {Game("a", "", "")}}}.dump()));
    game.Seconds(1.5);
    EXPECT_TRUE(game.Matching({{"ev", "panel"}, {"name", "ourgames"}, {"shown", true}}).size() == 1u);
    EXPECT_FALSE(Catalogue().GetGameObject().ActiveSelf());
    EXPECT_TRUE(game.Matching({{"ev", "panel"}, {"name", "banner"}}).empty());
}

TEST(ContentBanner, ADocumentWithNothingToShowShowsNothingAndTheNextHomeAsksAgain) {
    const std::string docs[] = {
        json{{"isActive", true}, {"games", {BannerEntry("zibbostack", true), BannerEntry("off", false)}}}.dump(),
        json{{"isActive", true}, {"games", json::array()}}.dump(),
        json{{"isActive", false}, {"games", {BannerEntry("moon", true)}}}.dump(),
        "{ not json",
        R"({"isActive": true})",
    };
    for (const std::string& doc : docs) {
        SCOPED_TRACE(doc);
        FakeGame g(doc);
        g.game.Seconds(0.5);
        EXPECT_TRUE(g.game.Matching({{"ev", "panel"}, {"name", "banner"}}).empty());
        EXPECT_FALSE(Banner().GetGameObject().ActiveSelf());
        EXPECT_FALSE(GameManager::Instance().IsGameBannerPopup());
        EXPECT_TRUE(g.game.PressButton("OURGAMES")) << "something invisible is in the way";
        std::size_t mark = g.Mark();
        GameManager::Instance().ChangeScene("PlayScene");
        ASSERT_TRUE(g.game.RunUntil(
            [&] { return !g.Since(mark, {{"ev", "http"}, {"action", "get"}, {"url", g.config.GAME_BANNER_ADDRESS}}).empty(); }, 5));
    }
}

// The sample content installed with the game, read from a copy of the asset folder under a name
// with a space and non-ASCII letters: the banner once per run (then from the cache), the catalogue
// with every sample game and its picture, and autoplay closing the banner as a player would.
TEST(ContentSample, WorksFromAnyFolderShowsTheBannerOncePerRunAndAutoplayClosesIt) {
    const fs::path root = fs::temp_directory_path() / ("zibbo content " + std::to_string(::getpid()));
    const fs::path assets = root / "jeux à part";
    fs::create_directories(assets);
    fs::copy(ZIBBO_ASSET_DIR, assets, fs::copy_options::recursive);
    const fs::path data = root / "données";
    auto configure = [&](Options& o) {
        o.assetDir = assets.string();
        o.dataDir = data.string();
        o.autoplay = true;
    };
    {
        GameHarness game(configure);
        ASSERT_TRUE(game.RunUntil({{"ev", "panel"}, {"name", "banner"}, {"shown", true}}, 10));
        EXPECT_TRUE(game.Matching({{"ev", "http"}, {"action", "error"}}).empty());
        // The banner and the house ads both want the banner document at HOME: it is read once.
        EXPECT_EQ(game.Matching({{"ev", "http"}, {"action", "get"}, {"url", game.Services().config.GAME_BANNER_ADDRESS}}).size(), 1u);
        // Autoplay looks at it for a moment, closes it and starts the round.
        ASSERT_TRUE(game.RunUntil({{"ev", "panel"}, {"name", "banner"}, {"shown", false}}, 3));
        ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "READY"}}, 3));
        const auto banners = game.Matching({{"ev", "panel"}, {"name", "banner"}});
        EXPECT_GE(banners[1]["t"].get<double>() - banners[0]["t"].get<double>(), Autoplay::BANNER_LOOK);

        // The catalogue lists all five sample games with their pictures.
        Catalogue().ShowOurGamesUI();
        ASSERT_TRUE(game.RunUntil([] { return Catalogue().m_ourGamesObj->ActiveSelf(); }, 5));
        EXPECT_EQ(RowNames().size(), 5u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Catalogue().m_gameScrollView->GetItem(i)->GetComponent<OurGameItem>()
                          ->m_gameImage->GetSprite()->width, 340);
        EXPECT_TRUE(game.Matching({{"ev", "http"}, {"action", "error"}}).empty());
        // Four rows show; the fifth scrolls in, a row at a time, and no further.
        auto rowsShown = [] {
            std::vector<bool> out;
            for (int i = 0; i < 5; ++i) out.push_back(Catalogue().m_gameScrollView->GetItem(i)->ActiveSelf());
            return out;
        };
        EXPECT_EQ(rowsShown(), (std::vector<bool>{true, true, true, true, false}));
        EXPECT_TRUE(Catalogue().m_moreMark->ActiveSelf());
        Catalogue().ScrollTo(9);
        EXPECT_EQ(Catalogue().FirstRow(), 1);
        EXPECT_EQ(rowsShown(), (std::vector<bool>{false, true, true, true, true}));
        EXPECT_FALSE(Catalogue().m_moreMark->ActiveSelf());
        Catalogue().GetGameObject().SetActive(false);

        // Later rounds of this run ask for no banner.
        const std::string document = game.Services().config.GAME_BANNER_ADDRESS;
        const std::size_t asked = game.Matching({{"ev", "http"}, {"url", document}}).size();
        GameManager::Instance().ChangeScene("PlayScene");
        ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "READY"}}, 10));
        EXPECT_EQ(game.Matching({{"ev", "http"}, {"url", document}}).size(), asked);
        EXPECT_EQ(game.Matching({{"ev", "panel"}, {"name", "banner"}, {"shown", true}}).size(), 1u);
        ImageCache::WaitForWrites();
    }
    {
        GameHarness game(configure);
        ASSERT_TRUE(game.RunUntil({{"ev", "panel"}, {"name", "banner"}, {"shown", true}}, 10));
        const auto pictures = game.Matching({{"ev", "http"}, {"action", "get"}});
        EXPECT_EQ(pictures.back()["url"].get<std::string>().rfind(engine::FileUrl(data.string()), 0), 0u)
            << "the next run reads the banner from the cache: " << pictures.back().dump();
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}
