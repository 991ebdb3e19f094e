// The share screen from the result screen: each post's trace and what the desktop plugin does
// with it (the web page opened, the clipboard, the note in the player's language), SAVE into the
// gallery album, SHARE without a screenshot, and CLOSE by its panel's name or the back key.
#include "ScreensFixture.h"

#include "core/Config.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/SharePlugin.h"
#include "engine/sdk/SharePluginDesktop.h"
#include "fakes/SharePluginFake.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "screens/PopupCurve.h"
#include "screens/ShareUI.h"
#include "services/ShareManager.h"
#include "support/TestTempFolder.h"

#include <SDL_clipboard.h>
#include <SDL_image.h>

using testkit::TempFolder;

using nlohmann::json;

namespace {

// Settings whose gallery is the folder `gallery`.
std::string GallerySettings(const TempFolder& gallery) {
    // The settings file lies in the gallery folder itself, while saved pictures go into the album
    // folder below it, so Saved() does not count it.
    const auto file = gallery / "settings.json";
    // Written through json so that characters such as backslashes in the path are escaped.
    TempFolder::Write(file, json{{"gallery_dir", gallery.Path().string()}}.dump());
    return file.string();
}

// Passes ownership of the plugin to the choices. A null plugin stands for the desktop one, which
// is what ShareGame uses by default.
ServiceChoices WithShare(std::unique_ptr<engine::SharePlugin> plugin) {
    ServiceChoices choices;
    choices.share = std::move(plugin);
    return choices;
}

// A small picture standing in for the captured frame, at the screenshot's path.
void WriteShot() {
    // The SAVE test expects this same 64 by 114 size when it reads the saved picture back.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 64, 114, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(shot, nullptr, 0xffcc88aau);
    EXPECT_EQ(IMG_SavePNG(shot, GameManager::Instance().ScreenShotPath().c_str()), 0);
    SDL_FreeSurface(shot);
}

// The share screen of a finished round scored `score`, its screenshot file written first when
// `withShot`. The plugin is `plugin`, or the desktop one; the gallery is a folder of the test's own.
struct ShareGame {
    // Brings the game to an open share screen: the round ends, the screenshot is settled, then
    // SHARE is pressed. That order matters because SHARE opens its screen only if there is a
    // usable picture at the screenshot's path.
    explicit ShareGame(int score, bool withShot = true, std::unique_ptr<engine::SharePlugin> plugin = nullptr)
        : s(WithShare(std::move(plugin)), [this](Options& o) { o.settingsFile = GallerySettings(gallery); }) {
        s.EndRound(score);
        // Clears whatever is at that path after the round's end, so that withShot alone decides
        // whether there is a picture.
        std::filesystem::remove(GameManager::Instance().ScreenShotPath());
        if (withShot) WriteShot();
        s.Press("SHARE");
        s.game.Frames(2);
        share = engine::GameObject::FindObjectOfType<ShareUI>();
        // EXPECT and not ASSERT, because ASSERT's bare return is not allowed in a constructor.
        EXPECT_NE(share, nullptr);
    }
    ShareUI& Share() { return *share; }
    std::vector<std::filesystem::path> Saved() const {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        // The error_code form gives an empty list when the album folder does not exist yet, where
        // the other form would throw.
        for (auto& e : std::filesystem::directory_iterator(gallery.Path() / ShareUI::ALBUM, ec))
            files.push_back(e.path());
        return files;
    }

    // Must stay declared before s: members are built in this order and destroyed in reverse, so
    // the folder is there when the settings file is written into it and is removed only after the
    // game is gone.
    TempFolder gallery;
    ScreensGame s;
    ShareUI* share = nullptr;
};

// The text the share screen should offer, in the game's current language, so the test keeps no
// copy of the wording.
std::string Expected(int score) {
    std::string text = GameManager::Instance().GetLanguageText(LanguageTextType::SHARE_RESULT);
    // Fills in every {N}, not only the first. The loop ends because the digits put in never form
    // another {N}.
    for (std::size_t at; (at = text.find("{N}")) != std::string::npos;)
        text.replace(at, 3, std::to_string(score));
    return text;
}

} // namespace

TEST(ShareScreen, EachPostIsTracedAndReachesItsNetworkEncoded) {
    ShareGame g(12);
    const std::string message = Expected(12);
    // Makes sure the language text has a place for the score; otherwise the comparison below could
    // match without any number in it.
    ASSERT_NE(message.find("12"), std::string::npos);
    EXPECT_EQ(g.Share().Message(), message);
    const std::string data = engine::Paths::PersistentDataPath();
    struct Case {
        const char* button;
        std::string image;
        const char* analytics;
    } cases[] = {{"FACEBOOK", data + "/" + Config::SCREEN_SHOT_NAME, "result_share_facebook"},
                 {"TWITTER", data + "/" + Config::SCREEN_SHOT_NAME, "result_share_twitter"},
                 {"CHATTO", data, "result_share_chatto"}};
    // Two networks get the path of the screenshot file, while CHATTO gets only the folder it lies
    // in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::size_t mark = g.s.Mark();
        g.s.Press(c.button);
        auto shared = g.s.Since(mark, {{"ev", "share"}});
        ASSERT_EQ(shared.size(), 1u);
        EXPECT_EQ(shared[0]["type"], c.button);
        EXPECT_EQ(shared[0]["message"], message);
        EXPECT_EQ(shared[0]["url"], g.Share().SHARE_URL);
        EXPECT_EQ(shared[0]["image"], c.image);
        auto opened = g.s.Since(mark, {{"ev", "open_url"}});
        auto type = std::string(c.button) == "FACEBOOK"  ? engine::ShareTarget::FACEBOOK
                    : std::string(c.button) == "TWITTER" ? engine::ShareTarget::TWITTER
                                                         : engine::ShareTarget::CHATTO;
        // CHATTO opens no page: its message and address go to the clipboard, joined by one space,
        // and a note tells the player.
        if (type == engine::ShareTarget::CHATTO) {
            EXPECT_TRUE(opened.empty());
            char* clip = SDL_GetClipboardText();
            EXPECT_EQ(std::string(clip ? clip : ""), message + " " + g.Share().SHARE_URL);
            // SDL hands the clipboard text over as a copy that the caller has to free.
            SDL_free(clip);
            EXPECT_EQ(g.s.Since(mark, {{"ev", "toast"}}).size(), 1u);
        } else {
            ASSERT_EQ(opened.size(), 1u);
            std::string url = opened[0]["url"];
            EXPECT_EQ(url, engine::SharePluginDesktop::SharePage(type, message, g.Share().SHARE_URL));
            // A space left in the address would mean that the message went in without encoding;
            // the next check looks for the whole encoded message.
            EXPECT_EQ(url.find(' '), std::string::npos);
            EXPECT_NE(url.find(engine::SharePluginDesktop::PercentEncode(message)), std::string::npos);
        }
        auto sent = g.s.Since(mark, {{"ev", "analytics"}});
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["name"], "result_p_share");
        EXPECT_EQ(sent[0]["param"], c.analytics);
    }
}

TEST(ShareScreen, APostThePluginRefusesSendsNoAnalytics) {
    auto fake = std::make_unique<engine::SharePluginFake>();
    fake->succeeds = false;
    // Kept before the move so the posts can still be read; the pointer stays good because the game
    // in g keeps the plugin alive.
    auto* plugin = fake.get();
    ShareGame g(3, true, std::move(fake));
    std::size_t mark = g.s.Mark();
    g.s.Press("TWITTER");
    // The post must have reached the plugin, or the missing analytics would prove only that
    // nothing was pressed.
    ASSERT_EQ(plugin->posts.size(), 1u);
    EXPECT_EQ(plugin->posts[0].type, engine::ShareTarget::TWITTER);
    // The Facebook id from the settings goes with every post, here one meant for TWITTER.
    EXPECT_EQ(plugin->posts[0].facebookId, g.s.game.Services().settings.facebookAppId);
    EXPECT_TRUE(g.s.Since(mark, {{"ev", "analytics"}}).empty());
}

TEST(ShareScreen, SaveWritesTheScreenshotIntoTheAlbumAndSaysSaved) {
    ShareGame g(7);
    EXPECT_TRUE(g.Share().m_popupCurve->GetGameObject().ActiveSelf()) << "the window opens with a screenshot";
    std::size_t mark = g.s.Mark();
    g.s.Press("SAVE");
    auto saved = g.s.Since(mark, {{"ev", "gallery_save"}});
    ASSERT_EQ(saved.size(), 1u);
    std::filesystem::path file = saved[0]["path"].get<std::string>();
    EXPECT_EQ(file.parent_path(), g.gallery.Path() / "ZibboStack");
    std::string name = file.filename().string();
    // The real name carries the time of saving, so only its length, start and ending are checked
    // here; the exact format is checked at the end with a fixed time.
    ASSERT_EQ(name.size(), std::string("ZibboStack_2026-01-02-030405.png").size());
    EXPECT_TRUE(name.starts_with("ZibboStack_") && name.ends_with(".png"));
    ASSERT_EQ(g.Saved().size(), 1u) << "one picture and no temporary file";
    // Decoding the file again shows that a whole picture was written, not just a file with the
    // right name.
    SDL_Surface* back = IMG_Load(file.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 64);
    EXPECT_EQ(back->h, 114);
    SDL_FreeSurface(back);
    auto dialogs = g.s.Since(mark, {{"ev", "dialog"}, {"message", "SAVED!"}});
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]["title"], "");
    EXPECT_EQ(dialogs[0]["buttons"], json::array({"OK"}));
    EXPECT_EQ(
        g.s.Since(mark, {{"ev", "analytics"}, {"name", "result_p_share"}, {"param", "result_share_save"}})
            .size(),
        1u);

    std::tm t{};
    // A tm counts years from 1900 and months from zero, so month 0 must come out as 01. The
    // single-digit fields show that each is padded to two digits.
    t.tm_year = 2026 - 1900, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4, t.tm_sec = 5;
    EXPECT_EQ(ShareUI::GalleryFileName(t), "ZibboStack_2026-01-02-030405.png");
}

// A panel without its window would have no way out: without a picture to share, SHARE leaves the
// player on the result screen, with nothing over it to take a touch.
TEST(ShareScreen, WithoutAScreenshotShareOpensNothingAndTheResultScreenStays) {
    enum class Shot { Missing, Empty, TooWide };
    // Three ways to have no usable picture: no file at all, a file of zero bytes, and a valid PNG
    // that is too wide.
    for (Shot shot : {Shot::Missing, Shot::Empty, Shot::TooWide}) {
        SCOPED_TRACE(shot == Shot::Missing ? "no file" : shot == Shot::Empty ? "not a picture" : "wider than 4096 px");
        ScreensGame s;
        s.EndRound(7);
        const std::string& path = GameManager::Instance().ScreenShotPath();
        std::filesystem::remove(path);
        if (shot == Shot::Empty) TempFolder::Write(path, ""); // what a full disk once left
        if (shot == Shot::TooWide) { // a file put in the screenshot's place, too large to decode
            // One pixel over the limit of 4096 and one pixel high, so the width alone is what
            // rules it out and the file stays small.
            SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 4097, 1, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(wide, nullptr);
            EXPECT_EQ(IMG_SavePNG(wide, path.c_str()), 0);
            SDL_FreeSurface(wide);
        }
        const std::size_t mark = s.Mark();
        s.Press("SHARE");
        s.game.Frames(2);
        // Taken from the result screen's own pointer, because the object is expected to be
        // inactive here.
        ShareUI* share = s.Result().m_shareUI;
        ASSERT_NE(share, nullptr);
        EXPECT_FALSE(share->GetGameObject().ActiveSelf());
        EXPECT_FALSE(share->m_popupCurve->GetGameObject().ActiveSelf());
        EXPECT_TRUE(s.Since(mark, {{"ev", "panel"}, {"name", "share"}}).empty());
        EXPECT_TRUE(s.Result().GetGameObject().ActiveSelf());
        // The same corner point that, with the share screen open, lands on its backdrop in the
        // sliding test below.
        engine::Graphic* hit = engine::UI::Raycast({20, 20});
        // Walks from the touched graphic up through its parents, so a hit on any descendant of the
        // share screen counts. If nothing was hit, the loop does not run.
        for (engine::Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
            EXPECT_NE(t, &share->GetTransform()) << "the share screen's backdrop took a touch";
        EXPECT_TRUE(s.game.PressButton("RESTART")) << "the result screen still takes its buttons";
    }
}

// The note after CHATTO is the game's own text: it speaks the player's language as the game's
// other texts do.
TEST(ShareScreen, TheCopiedNoteSpeaksThePlayersLanguage) {
    struct Case {
        const char* lang;
        const char* note;
    } cases[] = {
        {"en", "Copied! Paste it into CHATTO"},      {"ko", "복사했어요! CHATTO에 붙여 넣으세요"},
        {"ja", "コピーしました！CHATTOに貼り付けてね"}, {"zh-Hant", "已複製！請貼到 CHATTO"},
        {"zh-Hans", "已复制！请粘贴到 CHATTO"},        {"de", "Copied! Paste it into CHATTO"},
    };
    // German has no note of its own in the table and must show the English one; the two Chinese
    // scripts are told apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // The language is set in the options the game is built with, so it is in force before any
        // text is shown.
        ScreensGame s({}, [&](Options& o) { o.lang = c.lang; });
        s.EndRound(3);
        // Written after the round's end and before SHARE, as in ShareGame; without a picture there
        // would be no CHATTO button to press.
        WriteShot();
        s.Press("SHARE");
        s.game.Frames(2);
        const std::size_t mark = s.Mark();
        s.Press("CHATTO");
        const auto toasts = s.Since(mark, {{"ev", "toast"}});
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]["text"], c.note);
    }
}

TEST(ShareScreen, TheBarSlidesUpAndCloseByPanelNameHidesEverythingAtOnce) {
    ShareGame g(2);
    engine::RectTransform& bar = *g.Share().m_shareBtnsTr;
    g.s.game.Seconds(0.5);
    // Half a second is enough for the bar to reach its resting place at -10.
    EXPECT_FLOAT_EQ(bar.AnchoredPosition().y, -10);
    engine::Graphic* hit = engine::UI::Raycast({20, 20});
    bool onShare = false;
    for (engine::Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent())
        onShare = onShare || t == &g.Share().GetTransform();
    EXPECT_TRUE(onShare) << "the share screen's backdrop takes a touch in the corner";

    std::size_t mark = g.s.Mark();
    // The panel's name goes in front because the leaderboard has a CLOSE button too.
    ASSERT_TRUE(g.s.game.PressButton("share/CLOSE"));
    // No frame is run between the press and these checks, so the screen, its window and the trace
    // must all have changed within the press itself.
    EXPECT_FALSE(g.Share().GetGameObject().ActiveSelf());
    EXPECT_FALSE(g.Share().m_popupCurve->GetGameObject().ActiveSelf());
    EXPECT_EQ(g.s.Since(mark, {{"ev", "panel"}, {"name", "share"}, {"shown", false}}).size(), 1u);
    EXPECT_TRUE(g.s.Result().GetGameObject().ActiveSelf());

    g.s.Press("SHARE"); // opens again, sliding from the bottom
    g.s.game.Frames(1);
    // Still below its resting place one frame after reopening: the bar starts its slide again and
    // does not stay where the last one ended.
    EXPECT_LT(bar.AnchoredPosition().y, -10);
    EXPECT_TRUE(g.Share().m_popupCurve->IsOpening());

    // The back key leaves it as CLOSE does.
    g.s.game.Frames(30);
    // The new mark leaves out the hide event of the first close, so the count of one below belongs
    // to the back key.
    mark = g.s.Mark();
    g.s.game.Back();
    g.s.game.Frames(2);
    EXPECT_FALSE(g.Share().GetGameObject().ActiveSelf());
    EXPECT_FALSE(g.Share().m_popupCurve->GetGameObject().ActiveSelf());
    EXPECT_EQ(g.s.Since(mark, {{"ev", "panel"}, {"name", "share"}, {"shown", false}}).size(), 1u);
    EXPECT_TRUE(g.s.Result().GetGameObject().ActiveSelf());
}
