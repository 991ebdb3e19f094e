// The fox: circling on the home screen, flying in at the start of play, releasing on a single
// fresh tap, making the next piece half a second later, sagging under a heavy one.
#include "RoundFixture.h"

#include "engine/anim/SkeletonAnimation.h"

using nlohmann::json;

namespace {
double GameTimeOf(const json& event) {
    return event["gt"].get<double>();
}
} // namespace

TEST_F(RoundTest, OnTheHomeScreenTheFoxTurnsFirstThenFliesAndNeverReleases) {
    EXPECT_EQ(Fox().GetPlayerState(), PlayerState::HOME);
    EXPECT_EQ(game->Matching({{"ev", "PlayerState"}, {"value", "HOME"}}).size(), 1u);
    // Standing at (-1, 4) while the left-to-right turn plays.
    int turnFrames = 0;
    while (Fox().IsTurn() && turnFrames < 60) {
        EXPECT_FLOAT_EQ(FoxX(), -1.0f);
        EXPECT_NEAR(Fox().GetTransform().Position().y, 4.0f, 1e-5f);
        game->Tap(kTapX, kTapY);
        game->Frames(1);
        ++turnFrames;
    }
    EXPECT_NEAR(turnFrames / 60.0, 0.45, 0.05);
    EXPECT_EQ(Fox().m_playerSkeleton->CurrentAnimation(), "in_fox_flying_right");
    float before = FoxX();
    for (int i = 0; i < 240; ++i) {
        game->Tap(kTapX, kTapY);
        game->Frames(1);
    }
    EXPECT_GT(FoxX(), before + 3.0f);
    EXPECT_TRUE(game->EventsOf("piece_released").empty());
    EXPECT_NE(Fox().CurrentZibbo(), nullptr);
}

TEST_F(RoundTest, TheFirstReleaseIsPossibleOneSecondAfterPlayWhenTheFoxPassesXOne) {
    StartRound();
    double play = GameTimeOf(game->Matching({{"ev", "PlayState"}, {"value", "PLAY"}}).back());
    EXPECT_FLOAT_EQ(FoxX(), -1.0f);
    // A tap every frame: only the ones at x >= 1.0 can release.
    ASSERT_TRUE(game->RunUntil(
        [&] {
            if (!game->EventsOf("piece_released").empty()) return true;
            game->Tap(kTapX, kTapY);
            return false;
        },
        3));
    json released = game->EventsOf("piece_released").front();
    EXPECT_NEAR(GameTimeOf(released) - play, 1.0, 0.05);
    EXPECT_GE(released["x"].get<float>(), Player::DROP_MIN_X);
    EXPECT_LT(released["x"].get<float>(), Player::DROP_MIN_X + 0.05f);
    EXPECT_EQ(released["type"], "BASIC"); // the scene's own first piece
}

TEST_F(RoundTest, TwoQuickTapsReleaseOnceAndTheNextPieceComesHalfASecondLater) {
    StartRound();
    ASSERT_TRUE(ReleaseAt(2.0f));
    double released = GameTimeOf(game->EventsOf("piece_released").back());
    EXPECT_EQ(Fox().CurrentZibbo(), nullptr);
    game->Frames(5);
    game->Tap(kTapX, kTapY);
    game->Frames(5);
    game->Tap(kTapX, kTapY); // a third, still within the half second
    ASSERT_TRUE(game->RunUntil({{"ev", "piece_made"}}, 2));
    EXPECT_EQ(game->EventsOf("piece_released").size(), 1u);
    EXPECT_NEAR(GameTimeOf(game->EventsOf("piece_made").back()) - released, Config::ZIBBO_REGEN_TIME, 0.05);
    EXPECT_EQ(game->Matching({{"ev", "sound"}, {"clip", "NEW_ZIBBO"}}).size(), 1u);
    EXPECT_NE(Fox().CurrentZibbo(), nullptr);
}

TEST_F(RoundTest, AHeavyPieceMakesTheFoxSagAndReturnExactlyToItsRestHeight) {
    StartRound();
    // Keep stacking until a heavy piece is made; stop in the frame it is made.
    bool heavy = false;
    for (int i = 0; i < 30 && !heavy; ++i) {
        ASSERT_TRUE(ReleaseAt(3.2f));
        ASSERT_TRUE(game->RunUntil({{"ev", "piece_made"}}, 2));
        heavy = game->EventsOf("piece_made").back()["type"] == "HEAVY";
    }
    ASSERT_TRUE(heavy) << "no heavy piece in 30";
    Player& fox = Fox();
    ASSERT_EQ(fox.CurrentZibbo()->GetZibboType(), ZibboType::HEAVY);
    EXPECT_EQ(fox.m_sweatSkeleton->CurrentAnimation(), "animation");
    float mirror = fox.GetPlayerDirection() == PlayerDirection::LEFT ? -1.0f : 1.0f;
    EXPECT_EQ(fox.m_sweatSkeleton->GetTransform().LocalScale().x, mirror);

    float lowest = fox.InitPosY();
    int frames = 0;
    while (fox.GetTransform().LocalPosition().y != fox.InitPosY() || frames == 0) {
        lowest = std::min(lowest, fox.GetTransform().LocalPosition().y);
        game->Frames(1);
        ASSERT_LT(++frames, 40) << "the sag did not end";
    }
    EXPECT_LT(lowest, fox.InitPosY() - 0.1f);
    EXPECT_NEAR(frames / 60.0, Player::HEAVY_SAG_TIME, 2.0 / 60);
    game->Frames(20);
    EXPECT_EQ(fox.GetTransform().LocalPosition().y, fox.InitPosY());
}

TEST_F(RoundTest, AReleaseJustBeforeGameOverMakesNoNewPiece) {
    StartRound();
    ASSERT_TRUE(ReleaseAt(3.0f));
    game->Frames(12);
    Scene().SetPlayState(PlayState::GAMEOVER);
    EXPECT_EQ(game->Matching({{"ev", "PlayerState"}, {"value", "GAMEOVER"}}).size(), 1u);
    float y = Fox().GetTransform().LocalPosition().y;
    game->Seconds(2);
    EXPECT_TRUE(game->EventsOf("piece_made").empty());
    EXPECT_EQ(Fox().CurrentZibbo(), nullptr);
    // It rises away at two units a second, relative to the camera as well.
    EXPECT_GT(Fox().GetTransform().LocalPosition().y, y + 3.5f);
}
