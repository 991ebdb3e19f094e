// Screenshots are the drawn frame, written off the main thread and announced in the trace on a
// later frame; the None backend draws, loads and writes nothing.
#include "support/TestRenderKit.h"
#include "support/TestTempFolder.h"

#include "engine/storage/Files.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

// The listener keeps a reference to the caller's vector, so the vector has to be alive whenever a
// screenshot event is traced. Filtering on "ev" lets the tests check exact counts although other
// events go through the same trace.
void Listen(std::vector<nlohmann::json>& events) {
    Trace::AddListener([&events](const nlohmann::json& e) {
        if (e["ev"] == "screenshot") events.push_back(e);
    });
}

} // namespace

TEST(Screenshot, WritesTheDrawnFrameAndTracesItOnALaterFrame) {
    Stage stage;
    TempDir dir;
    std::vector<nlohmann::json> events;
    Listen(events);
    auto halves = Picture(200, 200, [](int x, int) { return x < 100 ? kRed : kGreen; });
    stage.Spawn("piece", halves.get(), {0, 0});

    std::string path = dir / "shots/screenshot.png";
    stage.renderer->RequestScreenshot(path);
    stage.app.Frame(kDt);
    // Read after the frame has run and before the flush. The flush runs no frame, so the event it
    // traces must carry this same number.
    std::int64_t requested = Time::FrameCount();
    EXPECT_TRUE(events.empty()); // never announced in the frame that asked
    stage.renderer->FlushScreenshots();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["path"], path);
    EXPECT_EQ(events[0]["w"], 640);
    EXPECT_EQ(events[0]["h"], 1136);
    EXPECT_EQ(events[0]["f"], requested);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    SurfacePtr loaded(IMG_Load(path.c_str()));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->w, 640);
    ASSERT_EQ(loaded->h, 1136);
    // The decoder chooses the surface's pixel format; converting it to ARGB8888 makes a pixel
    // readable as one 0xAARRGGBB word.
    SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    FramePixels frame = stage.renderer->ReadPixels();
    // The pitch counts bytes and may include padding, so the row is found in bytes first and x
    // then steps in 32-bit pixels. The mask drops alpha before the comparison with an RGB value.
    auto at = [&](int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                      y * argb->pitch)[x] &
               0xffffff;
    };
    for (auto [x, y] : {std::pair{300, 568}, {340, 568}, {10, 10}})
        EXPECT_EQ(at(x, y), Rgb(frame, x, y)) << x;
    // A fixed colour as well: comparing file and frame alone would pass if both were blank.
    EXPECT_EQ(at(300, 568), 0xff0000u);

    // Without a flush the event still comes, at the start of some later frame.
    stage.renderer->RequestScreenshot(dir / "second.png");
    // How many frames the writer takes depends on the machine, so the loop runs until the event
    // arrives; the cap turns a lost event into a failure instead of a hang.
    for (int i = 0; i < 100000 && events.size() < 2; ++i)
        stage.app.Frame(kDt);
    ASSERT_EQ(events.size(), 2u);
    // The second request is drawn in frame requested + 1, so an event in a later frame has at
    // least requested + 2.
    EXPECT_GT(events[1]["f"].get<std::int64_t>(), requested + 1);
}

TEST(Screenshot, NoneBackendDrawsLoadsAndWritesNothing) {
    Stage stage(RendererKind::None);
    TempDir dir;
    std::vector<nlohmann::json> events;
    Listen(events);
    // Both counts may already be above zero from earlier tests in the process, so the test
    // compares with their starting values.
    int fonts = FontLibrary::OpenCount();
    int decodes = SpriteLibrary::DecodeCount();

    auto red = Solid(200, 200, kRed);
    stage.Spawn("piece", red.get(), {0, 0});
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject::Create("Score", &canvas.GetTransform()).AddComponent<Text>("1234");

    stage.renderer->RequestScreenshot(dir / "shot.png");
    for (int i = 0; i < 3; ++i)
        stage.app.Frame(kDt);
    stage.renderer->FlushScreenshots();

    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    EXPECT_EQ(stage.renderer->ReadPixels().width, 0);
    EXPECT_EQ(stage.renderer->LastFrame().sprites, 0);
    EXPECT_EQ(FontLibrary::OpenCount(), fonts);
    EXPECT_EQ(SpriteLibrary::DecodeCount(), decodes);
    EXPECT_EQ(SpriteLibrary::Get("piece")->texture, nullptr);
}

// The screenshot goes the one durable way: what is planted at a temporary name (the writer's old
// "<name>.part" among them) is never followed, and a write that fails (a full disk) keeps the
// previous picture and is traced as a failure, never as a screenshot.
TEST(Screenshot, APlantedLinkIsNeverFollowedAndAFailedWriteKeepsThePreviousPicture) {
    Stage stage;
    TempDir dir, outside;
    std::vector<nlohmann::json> events;
    std::vector<nlohmann::json> failures;
    Listen(events);
    Trace::AddListener([&failures](const nlohmann::json& e) {
        if (e["ev"] == "screenshot_failed") failures.push_back(e);
    });
    auto red = Solid(200, 200, kRed);
    stage.Spawn("piece", red.get(), {0, 0});
    const std::string path = dir / "screenShot.png";
    testkit::TempFolder::Write(outside / "victim", "untouched");
    for (const char* planted : {"screenShot.png.part", "screenShot.png.tmp", "screenShot.png.tmp.XXXXXX"})
        std::filesystem::create_symlink(outside / "victim", dir / planted);

    stage.renderer->RequestScreenshot(path);
    stage.app.Frame(kDt);
    stage.renderer->FlushScreenshots();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(testkit::TempFolder::Read(outside / "victim"), "untouched");
    // Renaming a planted link into place would leave the path itself a link.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    const std::string previous = testkit::TempFolder::Read(path);
    ASSERT_FALSE(previous.empty());

    {
        // The write happens off the main thread, so the flush has to finish inside this scope,
        // while the disk still counts as full.
        testkit::DiskFull full;
        stage.renderer->RequestScreenshot(path);
        stage.app.Frame(kDt);
        stage.renderer->FlushScreenshots();
    }
    EXPECT_EQ(events.size(), 1u) << "a picture that was not written is no screenshot";
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0]["path"], path);
    EXPECT_FALSE(failures[0]["error"].get<std::string>().empty());
    EXPECT_EQ(testkit::TempFolder::Read(path), previous);
    // The planted links are meant to remain and may have temporary names themselves, so links are
    // let through and other leftovers fail.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_FALSE(engine::Files::IsTemporaryName(entry.path().filename().string()) &&
                     !std::filesystem::is_symlink(entry.path()))
            << "a temporary file was left: " << entry.path();
}
