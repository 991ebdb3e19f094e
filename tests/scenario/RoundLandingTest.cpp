// Pieces under real physics: landing scores once, bounces the cloth only on the cloth, raises the
// camera only for a new top; the zones under the cloth fail and end the round; game over throws
// out only the landed pieces.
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
        {1.3f, "GROUND", true, false},     // beside the stack: lower than the top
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

TEST_F(RoundTest, APieceThatLandsOnTheEdgeAndSlidesOntoTheClothScoresOnce) {
    StartRound();
    ASSERT_TRUE(DropAndLand(3.2f));
    float firstX = game->EventsOf("piece_released").back()["x"];
    ASSERT_TRUE(DropAndLand(firstX + 1.0f)); // catches the first piece's shoulder
    EXPECT_EQ(game->EventsOf("landing").back()["on"], "ZIBBO_ITEM");
    ZibboItem* second = Scene().ZibboItemList()->at(1);
    game->Seconds(3);
    // It ended on the cloth beside the first one (on its bottom or its side), counted once.
    EXPECT_TRUE(second->IsGround());
    EXPECT_GT(std::abs(second->GetTransform().Position().x - firstX), 1.0f);
    EXPECT_LT(second->GetTransform().Position().y, 1.1f);
    EXPECT_EQ(game->EventsOf("landing").size(), 2u);
    EXPECT_EQ(Scene().Score(), 2);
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
