// Seating a piece at the carrier's holder: local pose reset, the holder's turn folded into a
// counter-clockwise turn, the centre of mass below the middle; mirroring touches only the drawing.
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "play/ZibboItem.h"

#include <gtest/gtest.h>

namespace {

struct World {
    engine::App app;
    engine::PhysicsWorld physics;
};

// Built whole before it wakes, as the scene's template is.
ZibboItem& MakePiece() {
    ZibboItem* made = nullptr;
    engine::App::Current().Build([&] {
        auto& object = engine::GameObject::Create("Zibbo");
        auto& body = object.AddComponent<engine::Rigidbody2D>();
        body.SetSimulated(false);
        auto& collider = object.AddComponent<engine::PolygonCollider2D>();
        auto& sprite = engine::GameObject::Create("Sprite", &object.GetTransform());
        auto& item = object.AddComponent<ZibboItem>();
        item.m_rb2D = &body;
        item.m_collider2D = &collider;
        item.m_sr = &sprite.AddComponent<engine::SpriteRenderer>();
        item.m_spriteTr = &sprite.GetTransform();
        made = &item;
    });
    return *made;
}

} // namespace

TEST(ZibboItemSeat, InitSeatsThePieceAtTheHolderWithTheHoldersTurnFolded) {
    World world;
    // Holder turn (degrees) -> the piece's local turn: 2 atan(|sin(a / 2)|), never clockwise.
    struct Case {
        float holder, expected;
    } cases[] = {{0, 0}, {90, 70.528779f}, {-90, 70.528779f}, {180, 90}, {30, 29.0216f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        auto& holder = engine::GameObject::Create("Holder");
        holder.GetTransform().SetPosition({2, 5, 0});
        holder.GetTransform().SetLocalRotation(c.holder);
        ZibboItem& piece = MakePiece();
        piece.GetTransform().SetPosition({7, 7, 0});
        piece.GetTransform().SetLocalScale({2, 3, 1});
        piece.Init(holder.GetTransform());
        engine::Transform& tr = piece.GetTransform();
        EXPECT_EQ(tr.Parent(), &holder.GetTransform());
        EXPECT_EQ(tr.LocalPosition(), (engine::Vector3{0, 0, 0}));
        EXPECT_EQ(tr.LocalScale(), (engine::Vector3{1, 1, 1}));
        EXPECT_NEAR(tr.LocalRotation(), c.expected, 1e-3f);
        EXPECT_EQ(piece.m_rb2D->CenterOfMass(), (engine::Vector2{0, -0.7f}));
        EXPECT_FALSE(piece.IsGround());
        EXPECT_FALSE(piece.m_rb2D->Simulated()); // it hangs from the holder until released
    }
}

TEST(ZibboItemSeat, FlipMirrorsTheDrawingButNotTheCollider) {
    World world;
    ZibboItem& piece = MakePiece();
    auto polygons = piece.m_collider2D->Polygons();
    piece.Flip(true);
    EXPECT_EQ(piece.m_spriteTr->LocalScale(), (engine::Vector3{-1, 1, 1}));
    EXPECT_EQ(piece.GetTransform().LocalScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(piece.m_collider2D->Polygons(), polygons);
    piece.Flip(false);
    EXPECT_EQ(piece.m_spriteTr->LocalScale(), (engine::Vector3{1, 1, 1}));
}
