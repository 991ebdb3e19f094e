// Collision callbacks after each step: once per collider pair, on both objects, with the other
// side's data; robust against callbacks that destroy objects or switch the scene.
#include "PhysicsFixture.h"

#include "engine/physics/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>

using namespace physics_test;

namespace {

class CollisionDispatch : public PhysicsTest {};

TEST_F(CollisionDispatch, DroppedBoxEntersOnceOnBothSidesAndRestsOnTop) {
    auto& ground = Ground(); // top at y = 0.5
    auto& groundLog = ground.AddComponent<ContactLog>();
    auto& box = Box("box", {0, 3});
    box.GetTransform().SetPosition({0, 3, 2}); // depth is the renderer's business: kept
    auto& boxLog = box.AddComponent<ContactLog>();

    Frames(180);

    ASSERT_EQ(boxLog.collisions.size(), 1u);
    ASSERT_EQ(groundLog.collisions.size(), 1u);
    const auto& seenByBox = boxLog.collisions[0];
    const auto& seenByGround = groundLog.collisions[0];
    EXPECT_EQ(seenByBox.other, "ground");
    EXPECT_EQ(seenByGround.other, "box");
    EXPECT_EQ(seenByBox.frame, seenByGround.frame);
    EXPECT_EQ(seenByBox.collision.rigidbody, nullptr); // the ground is static
    EXPECT_EQ(seenByGround.collision.rigidbody, &BodyOf(box));
    EXPECT_EQ(seenByGround.collision.collider, box.GetComponent<BoxCollider2D>());

    // It fell 2 units before touching: sqrt(2·g·2) units/s, seen from each side with the
    // opposite sign.
    const float impact = std::sqrt(2 * 9.81f * 2);
    EXPECT_NEAR(seenByGround.collision.relativeVelocity.y, -impact, 0.2f);
    EXPECT_NEAR(seenByBox.collision.relativeVelocity.y, impact, 0.2f);
    EXPECT_FLOAT_EQ(seenByBox.collision.relativeVelocity.x, 0.0f);
    EXPECT_NEAR(seenByBox.collision.normal.y, 1.0f, 1e-4f); // pushes the box up
    EXPECT_NEAR(seenByGround.collision.normal.y, -1.0f, 1e-4f);
    EXPECT_EQ(seenByBox.collision.pointCount, 2);
    EXPECT_NEAR(seenByBox.collision.point.y, 0.5f, 0.2f);

    EXPECT_NEAR(Y(box), 1.0f, 0.03f);
    EXPECT_FLOAT_EQ(box.GetTransform().Position().z, 2.0f);
    EXPECT_NEAR(box.GetTransform().Rotation(), 0.0f, 0.1f);
    EXPECT_FALSE(BodyOf(box).IsAwake()); // at rest it sleeps, and its Transform stays put
}

TEST_F(CollisionDispatch, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    Ground();
    auto& piece = GameObject::Create("piece");
    piece.GetTransform().SetPosition({0, 3, 0});
    auto& pieceLog = piece.AddComponent<ContactLog>();
    auto& part = GameObject::Create("part", &piece.GetTransform());
    part.GetTransform().SetLocalPosition({0.5f, 0, 0});
    part.AddComponent<BoxCollider2D>();
    auto& partLog = part.AddComponent<ContactLog>();
    // The body comes after the collider: the collider moves onto it.
    auto& body = piece.AddComponent<Rigidbody2D>();
    ASSERT_EQ(part.GetComponent<BoxCollider2D>()->AttachedRigidbody(), &body);
    EXPECT_NEAR(body.CenterOfMass().x, 0.5f, 1e-5f);

    Frames(120);

    ASSERT_EQ(pieceLog.collisions.size(), 1u);
    ASSERT_EQ(partLog.collisions.size(), 1u);
    EXPECT_EQ(pieceLog.collisions[0].other, "ground");
    EXPECT_LT(Y(piece), 1.1f);
}

TEST_F(CollisionDispatch, ColliderOfSeveralPolygonsEntersOnce) {
    auto& groundLog = Ground().AddComponent<ContactLog>();
    auto& piece = GameObject::Create("piece");
    piece.GetTransform().SetPosition({0, 2, 0});
    piece.AddComponent<Rigidbody2D>();
    // Two squares side by side, landing flat: two fixture pairs touch in the same step.
    piece.AddComponent<PolygonCollider2D>(std::vector<PolygonCollider2D::Polygon>{
        {{-1, -0.5f}, {0, -0.5f}, {0, 0.5f}, {-1, 0.5f}}, {{0, -0.5f}, {1, -0.5f}, {1, 0.5f}, {0, 0.5f}}});
    auto& pieceLog = piece.AddComponent<ContactLog>();

    Frames(120);

    EXPECT_EQ(pieceLog.collisions.size(), 1u);
    EXPECT_EQ(groundLog.collisions.size(), 1u);
}

enum class InCallback { DestroyOther, DestroySelf, DisableOtherCollider };

std::string NameOf(const ::testing::TestParamInfo<InCallback>& info) {
    static const char* const kNames[] = {"DestroyOther", "DestroySelf", "DisableOtherCollider"};
    return kNames[static_cast<int>(info.param)];
}

class CallbackAction : public PhysicsTest, public ::testing::WithParamInterface<InCallback> {};

TEST_P(CallbackAction, ChangingTheWorldInsideCallbacksIsSafe) {
    std::vector<std::string> heard; // outlives destroyed objects
    auto& ground = Ground();
    auto& groundLog = ground.AddComponent<ContactLog>();
    groundLog.sink = &heard;
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(&Box("box" + std::to_string(i), {-3.0f + 3.0f * i, 2}));
        boxes.back()->AddComponent<ContactLog>().sink = &heard;
    }
    const InCallback action = GetParam();
    groundLog.onCollision = [&ground, action](const Collision2D& c) {
        switch (action) {
        case InCallback::DestroyOther:
            GameObject::Destroy(*c.gameObject);
            break;
        case InCallback::DestroySelf:
            GameObject::Destroy(ground);
            break;
        case InCallback::DisableOtherCollider:
            c.collider->SetEnabled(false);
            break;
        }
    };

    Frames(120);

    // All three land in the same step. Within one contact both sides hear of it; once an object
    // is destroyed, its later contacts of that step are dropped.
    auto count = [&](const std::string& prefix) {
        return std::count_if(heard.begin(), heard.end(),
                             [&](const std::string& h) { return h.rfind(prefix, 0) == 0; });
    };
    switch (action) {
    case InCallback::DestroyOther:
        EXPECT_EQ(count("ground<-"), 3);
        EXPECT_EQ(count("box"), 3);
        for (const char* name : {"box0", "box1", "box2"})
            EXPECT_EQ(app.ActiveScene().Find(name), nullptr);
        break;
    case InCallback::DestroySelf:
        EXPECT_EQ(count("ground<-"), 1);
        EXPECT_EQ(count("box"), 1);
        EXPECT_EQ(app.ActiveScene().Find("ground"), nullptr);
        for (GameObject* b : boxes)
            EXPECT_LT(Y(*b), -5.0f); // nothing left to land on
        break;
    case InCallback::DisableOtherCollider:
        EXPECT_EQ(count("ground<-"), 3);
        for (GameObject* b : boxes) {
            EXPECT_EQ(b->GetComponent<ContactLog>()->collisions.size(), 1u);
            EXPECT_LT(Y(*b), -5.0f); // fell through once its collider was off
        }
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, CallbackAction,
                         ::testing::Values(InCallback::DestroyOther, InCallback::DestroySelf,
                                           InCallback::DisableOtherCollider),
                         NameOf);

TEST_F(CollisionDispatch, LoadingASceneInsideACallbackDropsTheRestOfTheStep) {
    std::vector<std::string> heard;
    app.RegisterScene("Drop", [&](Scene&) {
        auto& log = Ground().AddComponent<ContactLog>();
        log.sink = &heard;
        log.onCollision = [](const Collision2D&) { App::Current().LoadScene("Next"); };
        for (int i = 0; i < 3; ++i)
            Box("box" + std::to_string(i), {-3.0f + 3.0f * i, 2}).AddComponent<ContactLog>().sink = &heard;
    });
    app.RegisterScene("Next", [&](Scene&) {
        Ground();
        // More colliders than "Drop" had, so every freed slot is taken again: the contacts still
        // queued from "Drop" must not reach these.
        for (int i = 0; i < 4; ++i) {
            auto& post = GameObject::Create("post" + std::to_string(i));
            post.GetTransform().SetPosition({-30.0f + 20.0f * i, 10, 0});
            post.AddComponent<BoxCollider2D>();
            post.AddComponent<ContactLog>().sink = &heard;
        }
        Box("fresh", {0, 2}).AddComponent<ContactLog>().sink = &heard;
    });
    app.LoadScene("Drop");

    Frames(120);

    // The first landing (possibly heard by the box first) switched scenes; everything of "Drop"
    // is gone, and the new scene simulates normally.
    ASSERT_GE(heard.size(), 2u);
    std::size_t switchAt = heard.size() - 1;
    EXPECT_EQ(heard[switchAt], "fresh<-ground");
    EXPECT_EQ(heard[switchAt - 1].rfind("ground<-box", 0), 0u);
    EXPECT_LE(heard.size(), 3u);
    EXPECT_EQ(app.ActiveScene().Find("box0"), nullptr);
    EXPECT_NEAR(Y(*app.ActiveScene().Find("fresh")), 1.0f, 0.03f);
}

} // namespace
