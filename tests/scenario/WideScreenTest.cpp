// A tablet's wider view (1536 x 2048 renders 852 x 1136): the backdrop reaches both edges, with
// no flat band of the clear colour and no hard seam where the phone's 640 units end, both while
// playing and after the game-over pull-back; clouds keep their margins beyond the wider edges.
#include "ScreensFixture.h"

#include "core/Config.h"
#include "engine/render/Renderer.h"
#include "play/Cloud.h"
#include "play/CloudMaker.h"
#include "play/PlayCamera.h"

#include <cstdlib>
#include <map>

namespace {

constexpr int kWide = 852, kPhone = 640;
constexpr int kMargin = (kWide - kPhone) / 2;

// `render`: draw frames (for the pixels); the layout is the tablet's either way.
std::unique_ptr<ScreensGame> TabletGame(bool render) {
    return std::make_unique<ScreensGame>(ServiceChoices{}, [render](Options& o) {
        o.render = render;
        o.screenW = 1536, o.screenH = 2048, o.screenGiven = true;
    });
}

int Distance(const engine::FramePixels& f, int x1, int x2, int y) {
    return std::abs(f.Red(x1, y) - f.Red(x2, y)) + std::abs(f.Green(x1, y) - f.Green(x2, y)) +
           std::abs(f.Blue(x1, y) - f.Blue(x2, y));
}

// Both side margins: drawn art (many colours, no one colour over most of it), and across the
// phone's edge the picture runs on: on average neighbouring columns there differ little more
// than columns a few pixels inside.
void ExpectMarginsDrawn(const engine::FramePixels& f, const std::string& when) {
    ASSERT_EQ(f.width, kWide) << when;
    for (int side = 0; side < 2; ++side) {
        int x0 = side == 0 ? 0 : kWide - kMargin;
        std::map<std::uint32_t, int> colours;
        for (int y = 0; y < f.height; ++y)
            for (int x = x0; x < x0 + kMargin; ++x) ++colours[f.At(x, y) & 0xffffff];
        int most = 0;
        for (auto& [colour, count] : colours) most = std::max(most, count);
        EXPECT_GT(colours.size(), 50u) << when << (side ? " right" : " left");
        EXPECT_LT(most, f.height * kMargin / 2) << when << (side ? " right" : " left");

        int edge = side == 0 ? kMargin : kWide - kMargin; // first column of the other area
        long across = 0, inside = 0;
        for (int y = 0; y < f.height; ++y) {
            across += Distance(f, edge - 2, edge + 1, y);
            inside += Distance(f, edge + 4, edge + 7, y);
        }
        EXPECT_LT(across, inside + 2L * f.height) << when << (side ? " right" : " left") << " seam";
    }
}

} // namespace

TEST(WideScreen, TheBackdropCoversBothMarginsInPlayAndAfterThePullBack) {
    auto game = TabletGame(true);
    game->StartRound();
    game->game.Seconds(2.0); // the cloth and meadow have risen into place
    ExpectMarginsDrawn(engine::Renderer::Current()->ReadPixels(), "in play");

    game->Play().SetPlayState(PlayState::GAMEOVER);
    ASSERT_TRUE(game->ShownWithin("result", 5));
    game->game.Seconds(1.5);
    ExpectMarginsDrawn(engine::Renderer::Current()->ReadPixels(), "pulled back");
}

TEST(WideScreen, CloudsEnterAndLeaveTheirMarginBeyondTheWiderEdges) {
    auto game = TabletGame(false);
    auto* maker = engine::GameObject::FindObjectOfType<CloudMaker>();
    ASSERT_NE(maker, nullptr);
    float extra = (kWide - kPhone) / 200.0f; // 1.06 units on each side at the normal size
    EXPECT_NEAR(Cloud::ExtraHalfWidth(Config::SCREEN_HARF_RECT_Y), extra, 1e-3f);
    for (Cloud* cloud : maker->CloudList()) EXPECT_NEAR(cloud->ExtraX(), extra, 1e-3f);
    // A cloud crossing the view re-enters at the left, its margin beyond the wider left edge.
    Cloud* cloud = maker->CloudList().front();
    float lastX = cloud->GetTransform().Position().x;
    bool wrapped = false;
    for (int i = 0; i < 60 * 30 && !wrapped; ++i) {
        game->game.Frames(1);
        float x = cloud->GetTransform().Position().x;
        if (x < lastX) {
            wrapped = true;
            EXPECT_GT(lastX + Cloud::MAX_SPEED / 60, Config::SCREEN_RECT_X + Cloud::SIDE_MARGIN + extra - 1e-3f);
            EXPECT_NEAR(x, -Cloud::SIDE_MARGIN - extra, Cloud::MAX_SPEED / 60 + 1e-3f);
        }
        lastX = x;
    }
    EXPECT_TRUE(wrapped);
}
