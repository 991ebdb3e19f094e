// Pieces under real physics: landing scores once, bounces the cloth only on the cloth, raises the
// camera only for a new top; the cloth is the narrow base of the tower, so a piece that misses the
// top or the base falls past into the zones under it, which fail and end the round; game over
// throws out only the landed pieces.
#include "RoundFixture.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/Random.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

using nlohmann::json;

namespace {
std::string ClothAnimation(Ground& ground) {
    return ground.m_groundSkeleton->CurrentAnimation();
}
} // namespace

TEST_F(RoundTest, LandingScoresOnceBouncesOnlyTheClothAndRaisesTheCameraOnlyForANewTop) {
    StartRound();
    struct Case {
        float x;
        const char* on;
        bool bounce, newTop;
    } cases[] = {
        {3.2f, "GROUND", true, false}, // on the cloth; the top at y 1 is below the camera's aim
        {3.2f, "ZIBBO_ITEM", false, false}, {3.2f, "ZIBBO_ITEM", false, false},
        {3.2f, "ZIBBO_ITEM", false, true}, // the fourth reaches past the camera's first height
    };
    int score = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on + std::string(" at x ") + std::to_string(c.x));
        std::size_t targets = game->Matching({{"ev", "camera"}, {"action", "target"}}).size();
        float topBefore = Scene().ZibboTopY();
        ASSERT_TRUE(DropAndLand(c.x));
        json landing = game->EventsOf("landing").back();
        EXPECT_EQ(landing["on"], c.on);
        EXPECT_EQ(landing["score"], std::to_string(++score));
        EXPECT_EQ(Scene().Score(), score);
        EXPECT_EQ(ClothAnimation(Cloth()) == "ob_fabric_bounce", c.bounce);
        bool raised = game->Matching({{"ev", "camera"}, {"action", "target"}}).size() > targets;
        EXPECT_EQ(raised, c.newTop);
        EXPECT_EQ(Scene().ZibboTopY(), std::max(topBefore, landing["y"].get<float>()));
        game->Seconds(1.0); // let it settle; a second contact must not score again
        EXPECT_EQ(Scene().Score(), score);
    }
    EXPECT_EQ(game->EventsOf("score").size(), std::size(cases));
    // The cloth goes back to its idle loop after a bounce.
    EXPECT_EQ(ClothAnimation(Cloth()), "ob_fabric_idle");
}

// Where the second piece is released, relative to the first one on the middle of the cloth:
// on the top it stays; more than half a piece off it catches the shoulder (scoring on that first
// contact), tips over the edge and falls past the base; well beside the stack it touches nothing
// and falls straight past. A piece that falls past ends the round through the zones.
TEST_F(RoundTest, APieceOnTheTopStaysAndOneThatMissesTheTopOrTheBaseFallsPastAndEndsTheRound) {
    struct Case {
        float offset;
        int score; // after the round settles (or ends)
        bool ends;
    } cases[] = {
        {0.0f, 2, false}, {0.35f, 2, false}, {-0.35f, 2, false}, // on the top
        {0.9f, 2, true},  {-0.9f, 2, true},                      // on the shoulder, then past
        {1.9f, 1, true},  {-1.9f, 1, true},                      // beside the stack
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset));
        Boot(3);
        StartRound();
        ASSERT_TRUE(DropAndLand(3.2f));
        float firstX = game->EventsOf("piece_released").back()["x"];
        ASSERT_TRUE(ReleaseAt(firstX + c.offset));
        game->Seconds(4);
        auto over = game->Matching({{"ev", "PlayState"}, {"value", "GAMEOVER"}});
        EXPECT_EQ(over.size(), c.ends ? 1u : 0u);
        EXPECT_EQ(Scene().Score(), c.score);
        EXPECT_EQ(game->EventsOf("landing").size(), static_cast<std::size_t>(c.score)) << "one landing per piece";
        if (c.score == 2) {
            EXPECT_EQ(game->EventsOf("landing").back()["on"], "ZIBBO_ITEM");
        }
        if (!c.ends) {
            EXPECT_TRUE(game->Matching({{"ev", "zone"}}).empty());
            continue;
        }
        // The released piece (not the first one) fell past the base into both zones, in order.
        ASSERT_FALSE(over.empty());
        auto fall = game->Matching({{"ev", "zone"}, {"tag", "ZIBBO_FALL_BOX"}});
        ASSERT_FALSE(fall.empty());
        EXPECT_LE(fall.front()["f"].get<int>(), over.front()["f"].get<int>());
        EXPECT_EQ(game->Matching({{"ev", "sound"}, {"clip", "FAIL"}}).size(), fall.size());
        ASSERT_TRUE(game->RunUntil({{"ev", "result"}}, 10, true));
        EXPECT_EQ(game->EventsOf("result").back()["score"], std::to_string(c.score));
    }
}

TEST_F(RoundTest, TwoPiecesFallingPastTheClothPlayFailAndEndTheRoundOnce) {
    StartRound();
    // Side by side, left of the cloth: both cross each zone in the same physics step.
    for (float x : {-0.6f, -2.0f})
        MakePiece({x, 1.0f, 0}).Drop(*Fox().m_zibboRootTr);
    ASSERT_TRUE(game->RunUntil({{"ev", "PlayState"}, {"value", "GAMEOVER"}}, 3));
    game->Seconds(2);
    EXPECT_EQ(game->Matching({{"ev", "PlayState"}, {"value", "GAMEOVER"}}).size(), 1u);
    auto fall = game->Matching({{"ev", "zone"}, {"tag", "ZIBBO_FALL_BOX"}});
    auto over = game->Matching({{"ev", "zone"}, {"tag", "GAMEOVER_BOX"}});
    ASSERT_EQ(fall.size(), 2u);
    ASSERT_EQ(over.size(), 2u);
    EXPECT_EQ(fall[0]["f"], fall[1]["f"]);
    EXPECT_EQ(over[0]["f"], over[1]["f"]);
    auto fail = game->Matching({{"ev", "sound"}, {"clip", "FAIL"}});
    ASSERT_EQ(fail.size(), 2u);
    EXPECT_LT(fail.back()["f"].get<int>(), over.front()["f"].get<int>());
    EXPECT_LT(fall.back()["f"].get<int>(),
              game->Matching({{"ev", "PlayState"}, {"value", "GAMEOVER"}})[0]["f"].get<int>());
}

TEST_F(RoundTest, AtGameOverOnlyTheLandedPiecesAreThrownOut) {
    StartRound();
    ASSERT_TRUE(DropAndLand(3.2f));
    ASSERT_TRUE(DropAndLand(3.2f));
    ASSERT_TRUE(game->RunUntil([&] { return Fox().CurrentZibbo() != nullptr; }, 2));
    ZibboItem* held = Fox().CurrentZibbo();
    ZibboItem& inAir = MakePiece({3.2f, 40.0f, 0}); // still falling when the pieces are thrown
    inAir.Drop(*Fox().m_zibboRootTr);
    ZibboItem& lost = MakePiece({-1.0f, 1.0f, 0});
    lost.Drop(*Fox().m_zibboRootTr);
    Scene().ZibboItemList()->push_back(&inAir);
    Scene().ZibboItemList()->push_back(&lost);

    ASSERT_TRUE(game->RunUntil({{"ev", "scatter"}}, 3));
    EXPECT_EQ(game->EventsOf("scatter").back()["count"], 2);
    EXPECT_TRUE(lost.IsGameOver());
    EXPECT_FALSE(held->IsRotate() || inAir.IsRotate() || lost.IsRotate());
    ZibboItem* thrown = Scene().ZibboItemList()->at(0);
    EXPECT_TRUE(thrown->IsRotate());
    EXPECT_FALSE(thrown->m_collider2D->Enabled());
    EXPECT_EQ(thrown->m_rb2D->GravityScale(), 1.0f);
    EXPECT_EQ(thrown->m_rb2D->Mass(), 0.5f);
    float spin = thrown->m_spriteTr->LocalRotation();
    game->Frames(3);
    EXPECT_NEAR(thrown->m_spriteTr->LocalRotation() - spin, 3 * ZibboItem::SPIN_DEGREES_PER_FRAME, 1e-3f);
    // Thrown up and sideways by the one-step force; the held piece stays with the fox.
    game->Seconds(0.5);
    EXPECT_GT(thrown->GetTransform().Position().y, 1.5f);
    EXPECT_GT(std::abs(thrown->GetTransform().Position().x - 3.2f), 1.0f);
    EXPECT_EQ(held->GetTransform().Parent(), Fox().m_zibboPointTr);
}

TEST_F(RoundTest, AboutOneInFivePiecesIsHeavyAndHeavyOnesFallTwiceAsHard) {
    StartRound();
    ZibboItem& piece = MakePiece({3.2f, 8.0f, 0});
    int heavy = 0, total = 0;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        engine::Random::Seed(seed);
        for (int i = 0; i < 40; ++i, ++total) {
            piece.Init(*Fox().m_zibboPointTr);
            bool isHeavy = piece.GetZibboType() == ZibboType::HEAVY;
            heavy += isHeavy ? 1 : 0;
            ASSERT_EQ(piece.m_sr->GetSprite(), piece.m_zibboSprite[isHeavy ? 1 : 0]);
            ASSERT_EQ(piece.m_rb2D->GravityScale(), isHeavy ? 10.0f : 5.0f);
        }
    }
    EXPECT_NEAR(static_cast<double>(heavy) / total, 0.2, 0.03);
    EXPECT_EQ(piece.m_rb2D->CenterOfMass(), (engine::Vector2{0.0f, -0.7f}));
}
