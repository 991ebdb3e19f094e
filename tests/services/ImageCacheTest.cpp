// The picture cache and the content documents take outside input: which names may become files
// in the data folder, how pictures are written there, and which documents count as read.
#include "fakes/HttpClientFake.h"
#include "engine/net/PictureBudget.h"
#include "engine/platform/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "services/ContentJson.h"
#include "services/ImageCache.h"
#include "support/TestTempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

using testkit::TempFolder;

namespace fs = std::filesystem;

TEST(ImageCache, CachesOnlyPlainPictureNamesThatAreNotTheGamesOwnFiles) {
    struct Case {
        std::string imagePath;
        std::optional<std::string> name;
    } cases[] = {
        {"https://cdn.test/a/b/moon.png", "moon.png"},
        {"banner/moon_banner.JPG", "moon_banner.JPG"},
        {"moon.jpeg", "moon.jpeg"},
        {"https://cdn.test/a/", std::nullopt},     // empty
        {"", std::nullopt},
        {"https://cdn.test/.", std::nullopt},
        {"https://cdn.test/..", std::nullopt},
        {"https://cdn.test/.hidden.png", std::nullopt},
        {"https://cdn.test/a\\..\\b.png", std::nullopt},
        {"https://cdn.test/c:b.png", std::nullopt},
        {std::string("https://cdn.test/a\nb.png"), std::nullopt},
        {std::string("https://cdn.test/a\x7f.png"), std::nullopt},
        {"https://cdn.test/prefs.json", std::nullopt},
        {"https://cdn.test/prefs.json.tmp", std::nullopt},
        {"https://cdn.test/prefs.json.bad.2", std::nullopt},
        {"https://cdn.test/leaderboard.json", std::nullopt},
        {"https://cdn.test/screenShot.png", std::nullopt},
        {"https://cdn.test/SCREENSHOT.PNG", std::nullopt},
        {"https://cdn.test/screenShot.png.tmp", std::nullopt},
        {"https://cdn.test/analytics.jsonl", std::nullopt},
        {"https://cdn.test/notes.txt", std::nullopt}, // not a picture name
        {"https://cdn.test/moon.gif", std::nullopt},  // only PNG and JPEG are taken
        {"https://cdn.test/moon.bmp", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imagePath);
        EXPECT_EQ(ImageCache::FileName(c.imagePath, "analytics.jsonl"), c.name);
    }
    // The analytics log is whatever the settings name, a picture-like name too.
    EXPECT_EQ(ImageCache::FileName("https://cdn.test/stats.png", "analytics.jsonl"), "stats.png");
    EXPECT_EQ(ImageCache::FileName("https://cdn.test/stats.png", "logs/stats.png"), std::nullopt);
    EXPECT_EQ(ImageCache::FileName("https://cdn.test/stats.png.1", "logs/stats.png"), std::nullopt);
}

// Pictures are read from the document's folder or from the web; only the bundled sample content,
// itself read from a file:// address, may name local files.
TEST(ImageCache, RelativePicturePathsAreReadFromTheDocumentsFolderAndOnlyLocalDocumentsNameLocalFiles) {
    const std::string local = "file:///opt/my%20game/cdn/html5-common/";
    const std::string remote = "https://cdn.test/cdn/html5-common/";
    struct Case {
        std::string base, reference, url;
    } cases[] = {
        {local, "ourgames/a.png", local + "ourgames/a.png"},
        {local, "https://cdn.test/a.png", "https://cdn.test/a.png"},
        {local, "file:///opt/other/a.png", "file:///opt/other/a.png"},
        {remote, "/img/a.png", "https://cdn.test/img/a.png"},
        {remote, "ourgames/a.png", remote + "ourgames/a.png"},
        {remote, "http://cdn.test/a.png", "http://cdn.test/a.png"},
        {remote, "file:///dev/zero", ""},
        {remote, "FILE:///etc/passwd", ""},
        {remote, "file://localhost/tmp/fifo.png", ""},
        {remote, "ftp://cdn.test/a.png", ""},
        {remote, "data:image/png;base64,AAAA", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base + " + " + c.reference);
        EXPECT_EQ(ImageCache::Resolve(c.base, c.reference), c.url);
    }
}

// The cache file is replaced atomically: a link placed under its name is replaced, never followed,
// and no temporary file stays behind.
TEST(ImageCache, StoreWritesAPngThatReplacesTheNameWithoutFollowingALink) {
    engine::App app; // whose data folder the cache writes in
    TempFolder data;
    TempFolder elsewhere;
    ASSERT_TRUE(engine::Paths::SetPersistentDataPath(data.Path().string()));
    const fs::path target = elsewhere.Path() / "precious.txt";
    std::ofstream(target) << "keep me";
    fs::create_symlink(target, data.Path() / "moon.png");

    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    SDL_FillRect(picture, nullptr, 0xff336699u);
    std::mutex mutex;
    std::vector<fs::path> synced;
    engine::Files::SetSyncObserver([&](const fs::path& p) {
        std::lock_guard lock(mutex);
        synced.push_back(p);
    });
    ImageCache::Store(*picture, data.Path() / "moon.png");
    SDL_FreeSurface(picture);
    ImageCache::WaitForWrites();
    engine::Files::SetSyncObserver(nullptr);
    // The one durable way: the new file, then the folder that got it.
    ASSERT_EQ(synced.size(), 2u);
    EXPECT_TRUE(engine::Files::IsTemporaryName(synced[0].filename().string())) << synced[0];
    EXPECT_EQ(synced[1], data.Path());

    EXPECT_FALSE(fs::is_symlink(data.Path() / "moon.png"));
    SDL_Surface* back = IMG_Load((data.Path() / "moon.png").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 7);
    EXPECT_EQ(back->h, 5);
    SDL_FreeSurface(back);
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "keep me");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(data.Path())) files += entry.path().filename() != "moon.png";
    EXPECT_EQ(files, 0) << "a temporary file was left behind";
}

// A shown picture is a texture too: the sprite keeps the picture's share of the bound on decoded
// pictures after its request has gone, and gives it back with the sprite.
TEST(ImageCache, APictureSpriteKeepsItsShareOfTheBoundUntilItGoes) {
    auto renderer = engine::Renderer::Create(engine::RendererKind::Software, 64, 64);
    ASSERT_NE(renderer, nullptr);
    TempFolder tmp;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(IMG_SavePNG(picture, (tmp / "p.png").c_str()), 0);
    SDL_FreeSurface(picture);
    const std::string png = TempFolder::Read(tmp / "p.png");
    const std::size_t base = engine::PictureBudget::InUse(), share = 32 * 16 * 4;
    engine::SpritePtr sprite;
    {
        engine::HttpClientFake http;
        auto request = http.Get("https://cdn.test/p.png");
        ASSERT_TRUE(http.Respond("https://cdn.test/p.png", png));
        ASSERT_TRUE(request->HasPicture());
        sprite = ImageCache::PictureSprite(*request);
        ASSERT_NE(sprite->texture, nullptr);
    } // the request and its client are gone
    EXPECT_EQ(engine::PictureBudget::InUse(), base + share) << "the drawn picture still counts";
    sprite.reset();
    EXPECT_EQ(engine::PictureBudget::InUse(), base);
}

TEST(ContentJson, DocumentsThatAreNotCataloguesAreRefusedAndOddEntriesReadAsEmpty) {
    for (const char* bad : {"", "not json", "[1,2]", "{}", R"({"games": 3})", R"({"games": {"a": 1}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(OurgameJsonArray::Parse(bad));
        EXPECT_FALSE(GameBannerJsonArray::Parse(bad));
    }
    auto catalogue = OurgameJsonArray::Parse(
        R"({"games": [{"name": "A", "imagePath": 5, "aosBundleID": "com.x.a", "extra": true}, 7, {}]})");
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(catalogue->games.size(), 2u);
    EXPECT_EQ(catalogue->games[0].name, "A");
    EXPECT_EQ(catalogue->games[0].imagePath, "");
    EXPECT_EQ(catalogue->games[1].aosBundleID, "");

    auto banner = GameBannerJsonArray::Parse(R"({"isActive": "yes", "games": [{"isActive": true}]})");
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isActive);
    EXPECT_TRUE(banner->games.at(0).isActive);
}
