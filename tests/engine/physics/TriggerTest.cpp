// Trigger zones: one OnTriggerEnter2D per entry on both objects, nothing from a disabled
// collider, nothing between static colliders, and zones that follow a moving parent.
#include "PhysicsFixture.h"

#include <box2d/box2d.h>

#include <algorithm>

using namespace physics_test;

namespace {

class Triggers : public PhysicsTest {
protected:
    static GameObject& Zone(Vector2 centre, Vector2 size, Transform* parent = nullptr) {
        auto& o = GameObject::Create("zone", parent);
        o.GetTransform().SetPosition({centre.x, centre.y, 0});
        o.AddComponent<BoxCollider2D>(size).SetTrigger(true);
        return o;
    }
};

TEST_F(Triggers, EachPassThroughAZoneEntersOnceOnBothSides) {
    Ground({0, -5});
    auto& zoneLog = Zone({0, 2}, {6, 1}).AddComponent<ContactLog>();
    auto& box = Box("box", {0, 5});
    auto& boxLog = box.AddComponent<ContactLog>();

    Frames(150);
    EXPECT_EQ(Names(boxLog.triggers), std::vector<std::string>{"zone"});
    EXPECT_EQ(Names(zoneLog.triggers), std::vector<std::string>{"box"});
    EXPECT_EQ(Names(boxLog.collisions), std::vector<std::string>{"ground"}); // the zone stopped nothing
    EXPECT_TRUE(zoneLog.collisions.empty());

    // Put it back above the zone (moving the Transform teleports the body) for a second pass.
    box.GetTransform().SetPosition({0, 5, 0});
    BodyOf(box).SetVelocity({0, 0});
    Frames(150);
    EXPECT_EQ(boxLog.triggers.size(), 2u);
    EXPECT_EQ(zoneLog.triggers.size(), 2u);
}

TEST_F(Triggers, DisabledColliderPassesThroughEverythingUntilEnabledAgain) {
    Ground({0, -5});
    auto& zoneLog = Zone({0, 2}, {10, 1}).AddComponent<ContactLog>();
    auto& ghost = Box("ghost", {-2, 5});
    auto& ghostLog = ghost.AddComponent<ContactLog>();
    auto& late = Box("late", {2, 5});
    auto& lateLog = late.AddComponent<ContactLog>();
    ghost.GetComponent<BoxCollider2D>()->SetEnabled(false);
    late.GetComponent<BoxCollider2D>()->SetEnabled(false);
    float inertia = BodyOf(ghost).Inertia();

    Frames(30); // both still above the zone
    late.GetComponent<BoxCollider2D>()->SetEnabled(true);
    Frames(150);

    EXPECT_TRUE(ghostLog.triggers.empty());
    EXPECT_TRUE(ghostLog.collisions.empty());
    EXPECT_LT(Y(ghost), -20.0f);
    EXPECT_FLOAT_EQ(BodyOf(ghost).Mass(), 1.0f); // the shape still counts for the mass data
    EXPECT_FLOAT_EQ(BodyOf(ghost).Inertia(), inertia);
    EXPECT_EQ(Names(zoneLog.triggers), std::vector<std::string>{"late"});
    EXPECT_EQ(Names(lateLog.triggers), std::vector<std::string>{"zone"});
    EXPECT_EQ(Names(lateLog.collisions), std::vector<std::string>{"ground"});
}

TEST_F(Triggers, TwoBodiesEnteringInTheSameStepBothReport) {
    auto& zoneLog = Zone({0, 0}, {10, 1}).AddComponent<ContactLog>();
    auto& leftLog = Box("left", {-2, 3}).AddComponent<ContactLog>();
    auto& rightLog = Box("right", {2, 3}).AddComponent<ContactLog>();

    Frames(60);

    ASSERT_EQ(zoneLog.triggers.size(), 2u);
    EXPECT_EQ(zoneLog.triggers[0].frame, zoneLog.triggers[1].frame);
    auto names = Names(zoneLog.triggers);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"left", "right"}));
    EXPECT_EQ(leftLog.triggers.size(), 1u);
    EXPECT_EQ(rightLog.triggers.size(), 1u);
}

TEST_F(Triggers, ZoneFollowsItsMovingParentWakesRestingBodiesAndIgnoresStatics) {
    auto& groundLog = Ground().AddComponent<ContactLog>();
    auto& box = Box("box", {0, 1.1f});
    auto& boxLog = box.AddComponent<ContactLog>();
    auto& camera = GameObject::Create("camera");
    camera.GetTransform().SetPosition({0, 10, 0});
    auto& zone = Zone({0, 10}, {4, 1}, &camera.GetTransform());
    auto& zoneLog = zone.AddComponent<ContactLog>();

    Frames(120);
    ASSERT_FALSE(BodyOf(box).IsAwake());

    // Lower the camera step by step: its zone sweeps over the ground (static, so no trigger)
    // and over the sleeping box (which must notice).
    for (int i = 0; i < 60; ++i) {
        camera.GetTransform().Translate({0, -0.2f, 0});
        Frames(1);
    }
    const b2Vec2& zoneAt = zone.GetComponent<BoxCollider2D>()->Fixtures()[0]->GetBody()->GetPosition();
    EXPECT_FLOAT_EQ(zoneAt.y, camera.GetTransform().Position().y);
    EXPECT_EQ(Names(zoneLog.triggers), std::vector<std::string>{"box"});
    EXPECT_EQ(Names(boxLog.triggers), std::vector<std::string>{"zone"});
    EXPECT_TRUE(groundLog.triggers.empty());
}

} // namespace
