// What frames the stack: the camera's rise and game-over pull-back, the cloth and meadow moving
// into place, and the clouds drifting across the view.
#include "RoundFixture.h"

#include "engine/render/Camera.h"
#include "play/Cloud.h"
#include "play/CloudMaker.h"

using nlohmann::json;

namespace {
// Counts the trace's camera events with this action, which shows whether a move was started,
// finished or dropped.
std::size_t CameraEvents(GameHarness& game, const char* action) {
    return game.Matching({{"ev", "camera"}, {"action", action}}).size();
}
} // namespace

TEST_F(RoundTest, ARiseOfThreeUnitsTakesAboutPointNineSecondsAndStopsExactly) {
    StartRound();
    float start = CamY();
    Cam().SetMove(start + 3.0f); // a top 3 above the centre: the camera aims 1.5 above it
    float target = start + 3.0f + PlayCamera::TOP_MARGIN;
    int frames = 0;
    // The limit of 120 frames, two seconds, ends the loop if the camera never arrives.
    while (Cam().IsMove() && frames < 120) {
        game->Frames(1);
        ++frames;
        // While still moving it must be strictly below the target: no overshoot on the way.
        if (Cam().IsMove()) {
            EXPECT_LT(CamY(), target);
        }
    }
    EXPECT_NEAR(frames / 60.0, 0.9, 1.5 / 60);
    // Exact on purpose: the last step has to land on the target itself, not merely near it.
    EXPECT_EQ(CamY(), target);
    EXPECT_EQ(CameraEvents(*game, "arrive"), 1u);
    EXPECT_EQ(game->Matching({{"ev", "camera"}, {"action", "arrive"}}).back()["y"], target);

    // A top below the camera is ignored rather than moving it down.
    Cam().SetMove(target - 3.0f);
    EXPECT_FALSE(Cam().IsMove());
    // The one event is from the first SetMove; an ignored call must not log a target.
    EXPECT_EQ(CameraEvents(*game, "target"), 1u);
}

TEST_F(RoundTest, ASecondLandingWhileRisingReplacesTheTarget) {
    StartRound();
    float start = CamY();
    Cam().SetMove(start + 1.0f);
    // A tenth of a second, so the second call comes during the first rise.
    game->Frames(6);
    Cam().SetMove(start + 4.0f);
    ASSERT_TRUE(game->RunUntil({{"ev", "camera"}, {"action", "arrive"}}, 3));
    // The goal is an absolute height, so the part already risen is not added to it.
    EXPECT_EQ(CamY(), start + 4.0f + PlayCamera::TOP_MARGIN);
    // Gives a leftover first move time to show itself as a second arrival.
    game->Seconds(1);
    EXPECT_EQ(CameraEvents(*game, "arrive"), 1u);
}

// Game over must drop the unfinished rise and start the pull-back at the height reached so far,
// not at the rise's target.
TEST_F(RoundTest, GameOverWhileRisingPullsBackFromThereToTheWideView) {
    StartRound();
    // Far enough that the camera is still rising after 20 frames, a third of a second.
    Cam().SetMove(CamY() + 10.0f);
    game->Frames(20);
    float from = CamY();
    Scene().SetPlayState(PlayState::GAMEOVER);
    EXPECT_FALSE(Cam().IsMove());
    EXPECT_TRUE(Cam().IsGameover());
    game->Frames(1);
    EXPECT_NEAR(CamY(), from, 0.05f); // the curve starts flat: no jump
    ASSERT_TRUE(game->RunUntil({{"ev", "camera"}, {"action", "pullback_end"}}, 3));
    engine::Camera& camera = *Cam().m_camera;
    EXPECT_EQ(camera.OrthographicSize(), PlayCamera::GAMEOVER_SIZE);
    EXPECT_NEAR(CamY(), -1.5f + Config::SCREEN_RECT_Y, 1e-4f);
    json end = game->EventsOf("camera").back();
    // Measured from the game-over event to the end of the pull-back: one second, give or take two
    // frames.
    EXPECT_NEAR(end["gt"].get<double>() -
                    game->Matching({{"ev", "PlayState"}, {"value", "GAMEOVER"}})[0]["gt"].get<double>(),
                1.0, 2.0 / 60);
    game->Seconds(1);
    // The same height as the formula above, in plain numbers: -1.5 + 11.36. A second later the
    // camera must still be there.
    EXPECT_NEAR(CamY(), 9.86f, 1e-4f);
    // The dropped rise must never report an arrival.
    EXPECT_EQ(CameraEvents(*game, "arrive"), 0u);
}

TEST_F(RoundTest, TheClothAndTheMeadowReachExactlyTheirPlayHeightsInOneSecond) {
    engine::Transform& cloth = Cloth().GetTransform();
    engine::Transform& meadow = *Cloth().m_bgTr;
    // Read before START is pressed, since the press sets both moving.
    float clothStart = cloth.Position().y, meadowStart = meadow.Position().y;
    EXPECT_LT(clothStart, Ground::PLAY_Y);
    ASSERT_TRUE(game->PressButton("START"));
    game->Seconds(0.5);
    EXPECT_GT(cloth.Position().y, clothStart);
    EXPECT_LT(cloth.Position().y, Ground::PLAY_Y);
    EXPECT_GT(meadow.Position().y, meadowStart);
    // 1.05 s in total, three frames past the end of the move, so the heights below can be compared
    // exactly.
    game->Seconds(0.55);
    EXPECT_FALSE(Cloth().IsMove());
    EXPECT_EQ(cloth.Position().y, Ground::PLAY_Y);
    EXPECT_EQ(meadow.Position().y, Ground::BG_PLAY_Y);
    EXPECT_EQ(cloth.Position().x, 3.2f);
    game->Seconds(2);
    EXPECT_EQ(cloth.Position().y, Ground::PLAY_Y);
}

TEST_F(RoundTest, CloudsEnterAtTheLeftAndReEnterWithTheWiderMarginAfterThePullBack) {
    auto* maker = engine::GameObject::FindObjectOfType<CloudMaker>();
    ASSERT_NE(maker, nullptr);
    game->Frames(CloudMaker::CLOUD_COUNT); // one a frame from the scene's first frame
    ASSERT_EQ(maker->CloudList().size(), static_cast<std::size_t>(CloudMaker::CLOUD_COUNT));
    // They have drifted since they entered at -2.0 on the scene's first frames.
    double since = game->Now() -
                   game->Matching({{"ev", "scene_switch"}, {"scene", "PlayScene"}}).back()["t"].get<double>();
    for (Cloud* cloud : maker->CloudList()) {
        // The narrow margin applies until the pull-back has widened the view.
        EXPECT_EQ(cloud->SideX(), Cloud::SIDE_MARGIN);
        float x = cloud->GetTransform().Position().x;
        EXPECT_GE(x, -2.0f);
        // Clouds made on later frames have drifted for less time than `since`, so this is an upper
        // limit; the 0.05 below allows for those few frames.
        EXPECT_LE(x, -2.0f + Cloud::MAX_SPEED * static_cast<float>(since) + 1e-3f);
        EXPECT_NEAR(x, -2.0f + cloud->Speed() * static_cast<float>(since), 0.05f);
        float y = cloud->GetTransform().Position().y;
        EXPECT_GE(y, CamY() - Cloud::BELOW);
        EXPECT_LE(y, CamY() + Cloud::ABOVE);
    }
    StartRound();
    Scene().SetPlayState(PlayState::GAMEOVER);
    ASSERT_TRUE(game->RunUntil({{"ev", "camera"}, {"action", "pullback_end"}}, 3));
    // Within one slow crossing every cloud has come round again, placed for the wide view.
    Cloud* reentered = nullptr;
    // Stops in the frame in which a cloud with the wider margin is first seen, so its position can
    // be checked before it drifts on.
    ASSERT_TRUE(game->RunUntil(
        [&] {
            for (Cloud* cloud : maker->CloudList())
                if (cloud->SideX() > Cloud::SIDE_MARGIN) reentered = cloud;
            return reentered != nullptr;
        },
        25));
    // The margin grows in proportion to the camera's size, from the normal half height to the
    // game-over one.
    float wide = Cloud::SIDE_MARGIN * PlayCamera::GAMEOVER_SIZE / Config::SCREEN_HARF_RECT_Y;
    EXPECT_FLOAT_EQ(reentered->SideX(), wide);
    // At most one frame of drift can separate it from the point of entry.
    EXPECT_NEAR(reentered->GetTransform().Position().x, -wide, Cloud::MAX_SPEED / 60 + 1e-4f);
    float y = reentered->GetTransform().Position().y;
    EXPECT_GE(y, CamY() - Cloud::BELOW);
    EXPECT_LE(y, CamY() + Cloud::ABOVE);
}
