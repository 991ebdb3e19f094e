// Cost of one physics step through the engine layer (PhysicsWorld::FixedStep: transform follow,
// Box2D step, pose write-back, contact dispatch) against a bare b2World holding the same bodies
// stepped the same way. Pieces of 1.3 x 1.0 units stand settled in columns on a static ground.
// Counters: engine_us and bare_us per step, and their ratio (the layer aims to stay within 1.3);
// awake bodies and the farthest any piece strayed from its column (the stacks stand).
#include "engine/core/App.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include "PairedTiming.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace {

using engine::Vector2;

constexpr float kStep = 0.02f;
constexpr float kPieceW = 1.3f, kPieceH = 1.0f;
constexpr float kColumnPitch = 1.6f;
constexpr int kSettleSteps = 300;
constexpr int kMaxRows = 10; // taller stacks of these pieces start to sway and topple

int Columns(int pieces) {
    int square = static_cast<int>(std::lround(std::sqrt(static_cast<float>(pieces))));
    return std::max(square, (pieces + kMaxRows - 1) / kMaxRows);
}

Vector2 PieceAt(int i, int columns) {
    int column = i % columns, row = i / columns;
    float x = (column - (columns - 1) * 0.5f) * kColumnPitch;
    return {x, 0.5f + kPieceH * 0.5f + row * kPieceH};
}

float GroundWidth(int columns) {
    return columns * kColumnPitch + 4;
}

struct EngineStacks {
    engine::App app;
    engine::PhysicsWorld physics;

    explicit EngineStacks(int pieces) {
        int columns = Columns(pieces);
        engine::GameObject::Create("ground").AddComponent<engine::BoxCollider2D>(
            Vector2{GroundWidth(columns), 1});
        for (int i = 0; i < pieces; ++i) {
            auto& o = engine::GameObject::Create("piece" + std::to_string(i));
            Vector2 p = PieceAt(i, columns);
            o.GetTransform().SetPosition({p.x, p.y, 0});
            o.AddComponent<engine::Rigidbody2D>();
            o.AddComponent<engine::BoxCollider2D>(Vector2{kPieceW, kPieceH});
        }
    }
    void Step() { physics.FixedStep(kStep); }
};

// The same world by hand: same shapes, friction, mass data and step parameters, no layer.
struct BareStacks {
    b2World world{b2Vec2(0, -9.81f)};

    explicit BareStacks(int pieces) {
        int columns = Columns(pieces);
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape groundShape;
        groundShape.SetAsBox(GroundWidth(columns) * 0.5f, 0.5f);
        b2FixtureDef groundFixture;
        groundFixture.shape = &groundShape;
        groundFixture.friction = 0.4f;
        ground->CreateFixture(&groundFixture);

        b2PolygonShape shape;
        shape.SetAsBox(kPieceW * 0.5f, kPieceH * 0.5f);
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = 1;
        fixture.friction = 0.4f;
        for (int i = 0; i < pieces; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            Vector2 p = PieceAt(i, columns);
            def.position.Set(p.x, p.y);
            def.angularDamping = 0.05f;
            b2Body* body = world.CreateBody(&def);
            body->CreateFixture(&fixture);
            b2MassData mass{1.0f, b2Vec2(0, 0), (kPieceW * kPieceW + kPieceH * kPieceH) / 12};
            body->SetMassData(&mass);
        }
    }
    void Step() {
        world.Step(kStep, engine::PhysicsWorld::kVelocityIterations,
                   engine::PhysicsWorld::kPositionIterations);
    }
};

// range(0): pieces; range(1): 1 keeps every body awake (a stack that never rests), 0 lets the
// settled stacks sleep as they do in play.
void BM_PhysicsStep(benchmark::State& state) {
    const int pieces = static_cast<int>(state.range(0));
    EngineStacks layered(pieces);
    BareStacks bare(pieces);
    const bool stayAwake = state.range(1) != 0;
    layered.physics.Native().SetAllowSleeping(!stayAwake);
    bare.world.SetAllowSleeping(!stayAwake);
    for (int i = 0; i < kSettleSteps; ++i)
        layered.Step(), bare.Step();

    TimeAgainstBare(state, "engine", [&] { layered.Step(); }, [&] { bare.Step(); });
    // How settled the stacks are: bodies awake, and how far any piece left its column.
    int awake = 0;
    float drift = 0;
    int columns = Columns(pieces), i = pieces;
    for (b2Body* b = bare.world.GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody) continue;
        awake += b->IsAwake() ? 1 : 0;
        drift = std::max(drift, std::abs(b->GetPosition().x - PieceAt(--i, columns).x)); // newest first
    }
    state.counters["bodies_awake"] = awake;
    state.counters["drift"] = drift;
}

BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"pieces", "awake"})
    ->ArgsProduct({{25, 100, 400}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

