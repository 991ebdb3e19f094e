// The rigid body's controls: force over one step, drag, gravity scale, mass with a custom centre,
// settings made before the body exists, held (not simulated) bodies, time scale 0, deactivation.
#include "PhysicsFixture.h"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>

using namespace physics_test;

namespace {

constexpr float kG = 9.81f;
constexpr float kStep = Time::FixedDeltaTime;

class Rigidbody : public PhysicsTest {};

TEST_F(Rigidbody, ForceActsForOneStepOnly) {
    auto& body = BodyOf(Box("box", {0, 0}));
    body.SetGravityScale(0);
    body.SetMass(2);
    body.AddForce({10, -4});
    OneStep();
    EXPECT_NEAR(body.Velocity().x, 10.0f / 2 * kStep, 1e-6f);
    EXPECT_NEAR(body.Velocity().y, -4.0f / 2 * kStep, 1e-6f);
    OneStep();
    EXPECT_NEAR(body.Velocity().x, 0.1f, 1e-6f);
}

struct FallCase {
    float drag, gravityScale;
};

class Fall : public PhysicsTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(Fall, VelocityFollowsGravityScaleAndDragBoundsIt) {
    const auto [drag, scale] = GetParam();
    auto& body = BodyOf(Box("box", {0, 0}));
    body.SetGravityScale(scale);
    body.SetDrag(drag);
    OneStep();
    // One step from rest: gravity's share, then damped by 1 / (1 + dt·drag).
    EXPECT_NEAR(body.Velocity().y, -kG * scale * kStep / (1 + kStep * drag), 1e-5f);
    Frames(360);
    if (drag > 0) {
        EXPECT_NEAR(body.Velocity().y, -kG * scale / drag, 0.01f * kG * scale / drag);
    }
    EXPECT_FLOAT_EQ(body.Velocity().x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Fall,
                         ::testing::Values(FallCase{0, 1}, FallCase{0, 0}, FallCase{0, 2}, FallCase{5, 1},
                                           FallCase{2, 0.5f}, FallCase{1, 2}));

TEST_F(Rigidbody, MassKeepsTheCustomCentreAndScalesTheShapesInertia) {
    auto& o = GameObject::Create("plank");
    auto& body = o.AddComponent<Rigidbody2D>();
    o.AddComponent<BoxCollider2D>(Vector2{2, 1}, Vector2{0.5f, 0});
    // Unset, the centre is the shape's centroid; a 2 x 1 box has inertia m·(4 + 1)/12.
    EXPECT_NEAR(body.CenterOfMass().x, 0.5f, 1e-6f);
    EXPECT_NEAR(body.Inertia(), 5.0f / 12, 1e-5f);

    body.SetCenterOfMass({0.2f, -0.1f});
    body.SetMass(3);
    EXPECT_FLOAT_EQ(body.Mass(), 3.0f);
    EXPECT_FLOAT_EQ(body.Body()->GetMass(), 3.0f);
    EXPECT_NEAR(body.CenterOfMass().x, 0.2f, 1e-6f);
    EXPECT_NEAR(body.CenterOfMass().y, -0.1f, 1e-6f);
    EXPECT_NEAR(body.Inertia(), 3 * 5.0f / 12, 1e-5f);
    // Box2D keeps inertia about the body origin: I_c + m·|c|².
    EXPECT_NEAR(body.Body()->GetInertia(), 1.25f + 3 * (0.04f + 0.01f), 1e-5f);

    // A collider added later changes the shape's inertia, not the mass or the centre.
    o.AddComponent<BoxCollider2D>(Vector2{1, 1}, Vector2{-1, 0});
    EXPECT_FLOAT_EQ(body.Body()->GetMass(), 3.0f);
    EXPECT_NEAR(body.CenterOfMass().x, 0.2f, 1e-6f);
    EXPECT_GT(body.Inertia(), 1.25f);
}

TEST_F(Rigidbody, SettingsMadeWhileBuildingApplyWhenTheBodyIsCreated) {
    Rigidbody2D* body = nullptr;
    app.Build([&] {
        auto& o = GameObject::Create("piece");
        o.GetTransform().SetPosition({1, 2, 0});
        o.GetTransform().SetRotation(30);
        body = &o.AddComponent<Rigidbody2D>();
        o.AddComponent<BoxCollider2D>();
        body->SetMass(4);
        body->SetDrag(0.5f);
        body->SetAngularDrag(1);
        body->SetGravityScale(0.25f);
        body->SetVelocity({1, -2});
        body->SetAngularVelocity(90);
        body->SetCenterOfMass({0.1f, 0});
        EXPECT_EQ(body->Body(), nullptr);
    });
    b2Body* b = body->Body();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetType(), b2_dynamicBody);
    EXPECT_FLOAT_EQ(b->GetMass(), 4);
    EXPECT_FLOAT_EQ(b->GetLocalCenter().x, 0.1f);
    EXPECT_FLOAT_EQ(b->GetLinearDamping(), 0.5f);
    EXPECT_FLOAT_EQ(b->GetAngularDamping(), 1);
    EXPECT_FLOAT_EQ(b->GetGravityScale(), 0.25f);
    EXPECT_FLOAT_EQ(b->GetLinearVelocity().y, -2);
    EXPECT_NEAR(b->GetAngularVelocity(), std::numbers::pi_v<float> / 2, 1e-6f);
    EXPECT_FLOAT_EQ(b->GetPosition().x, 1);
    EXPECT_NEAR(b->GetAngle(), std::numbers::pi_v<float> / 6, 1e-6f);

    auto& fresh = BodyOf(Box("fresh", {5, 5}));
    EXPECT_FLOAT_EQ(fresh.Mass(), 1);
    EXPECT_FLOAT_EQ(fresh.Drag(), 0);
    EXPECT_FLOAT_EQ(fresh.AngularDrag(), 0.05f);
    EXPECT_FLOAT_EQ(fresh.GravityScale(), 1);
    EXPECT_TRUE(fresh.Simulated());
}

TEST_F(Rigidbody, HeldBodyFollowsItsParentTouchesNothingAndFallsFromRestWhenReleased) {
    auto& groundLog = Ground().AddComponent<ContactLog>();
    auto& carrier = GameObject::Create("carrier");
    carrier.GetTransform().SetPosition({0, 6, 0});
    GameObject* piece = nullptr;
    app.Build([&] {
        piece = &GameObject::Create("piece", &carrier.GetTransform());
        piece->GetTransform().SetLocalPosition({0, -1, 0});
        piece->AddComponent<Rigidbody2D>().SetSimulated(false);
        piece->AddComponent<BoxCollider2D>();
    });
    auto& pieceLog = piece->AddComponent<ContactLog>();
    auto& faller = Box("faller", {3, 9});
    auto& fallerLog = faller.AddComponent<ContactLog>();
    Rigidbody2D& body = BodyOf(*piece);

    // The carrier flies right under the falling box, then dips into the ground.
    for (int i = 0; i < 90; ++i) {
        carrier.GetTransform().Translate({0.05f, i < 60 ? 0.0f : -0.2f, 0});
        int steps = counter.steps;
        Frames(1);
        if (counter.steps == steps) continue; // it catches up at the next step
        const b2Vec2& p = body.Body()->GetPosition();
        Vector3 expected = piece->GetTransform().Position();
        EXPECT_FLOAT_EQ(p.x, expected.x);
        EXPECT_FLOAT_EQ(p.y, expected.y);
    }
    EXPECT_TRUE(pieceLog.collisions.empty());
    EXPECT_EQ(Names(fallerLog.collisions), std::vector<std::string>{"ground"});
    EXPECT_EQ(groundLog.collisions.size(), 1u);

    carrier.GetTransform().SetPosition({0, 6, 0});
    Frames(2);
    piece->GetTransform().SetParent(nullptr);
    body.SetSimulated(true);
    OneStep();
    EXPECT_FLOAT_EQ(body.Velocity().x, 0.0f);
    EXPECT_NEAR(body.Velocity().y, -kG * kStep, 1e-5f);
    EXPECT_NEAR(piece->GetTransform().Position().y, 5.0f, 0.01f);
    Frames(120);
    EXPECT_EQ(Names(pieceLog.collisions), std::vector<std::string>{"ground"});
}

TEST_F(Rigidbody, NothingMovesAtTimeScaleZero) {
    auto& box = Box("box", {0, 5});
    Frames(10);
    Vector3 before = box.GetTransform().Position();
    int steps = counter.steps;
    Time::SetTimeScale(0);
    Frames(60);
    EXPECT_EQ(counter.steps, steps);
    EXPECT_EQ(box.GetTransform().Position(), before);
    Time::SetTimeScale(1);
    Frames(10);
    EXPECT_LT(Y(box), before.y);
}

// Time put by for the next step waits out a pause (even a whole step of it, left by a long
// frame), and a restart of the steps drops it.
TEST_F(Rigidbody, PausedFramesStepNothingAndARestartDropsTheTimePutBy) {
    Box("box", {0, 5});
    app.Frame(0.12f); // five steps, the most a frame takes; a whole step is left over
    int steps = counter.steps;
    Time::SetTimeScale(0);
    Frames(3);
    EXPECT_EQ(counter.steps, steps);
    Time::SetTimeScale(1);
    app.Frame(kFrame);
    EXPECT_EQ(counter.steps, steps + 1); // and 1/60 s put by

    steps = counter.steps;
    app.RestartFixedSteps();
    app.Frame(kFrame); // without the restart, 2/60 would make a step
    EXPECT_EQ(counter.steps, steps);
    app.Frame(kFrame);
    EXPECT_EQ(counter.steps, steps + 1);
}

TEST_F(Rigidbody, DeactivatedObjectStandsStillAndResumesWhereItWas) {
    auto& box = Box("box", {0, 5});
    Frames(20);
    float y = Y(box);
    Vector2 v = BodyOf(box).Velocity();
    box.SetActive(false);
    EXPECT_FALSE(BodyOf(box).Body()->IsEnabled());
    Frames(30);
    EXPECT_FLOAT_EQ(Y(box), y);
    box.SetActive(true);
    EXPECT_FLOAT_EQ(BodyOf(box).Velocity().y, v.y);
    OneStep();
    EXPECT_LT(Y(box), y);
}

TEST_F(Rigidbody, SleepingBodyKeepsItsTransformUntilMovedByGameCode) {
    Ground();
    auto& box = Box("box", {0, 1.5f});
    Frames(120);
    ASSERT_FALSE(BodyOf(box).IsAwake());
    Vector3 rest = box.GetTransform().Position();
    Frames(10);
    EXPECT_EQ(box.GetTransform().Position(), rest);

    box.GetTransform().SetPosition({4, 3, 0}); // a teleport wakes it where it was put
    OneStep();
    EXPECT_TRUE(BodyOf(box).IsAwake());
    EXPECT_FLOAT_EQ(box.GetTransform().Position().x, 4.0f);
    EXPECT_LT(Y(box), 3.0f);
}

} // namespace
