// The whole game with 25, 100 and 400 pieces settled in columns on the ground, in play:
//  - BM_GameFrame: one full game frame without rendering (input, the physics step through the
//    engine layer with its contact dispatch, every component's update, timed sequences), each
//    frame 0.02 s long so that it holds exactly one physics step; against the same step of a bare
//    b2World holding copies of the same bodies, stepped with the same solver settings.
//    Counters: game_us and bare_us per frame, their ratio, and the bodies awake. With awake:0 the
//    settled columns fall asleep as they do in play; awake:1 keeps every body awake (a swaying
//    tower that never rests), where Box2D's own work dominates.
//  - BM_GameRender: drawing one frame of that scene at 640 x 1136 with the software renderer.
#include "core/Config.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "play/PlayScene.h"
#include "play/Player.h"
#include "play/ZibboItem.h"
#include "runner/GameRunner.h"

#include "PairedTiming.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kFrame = engine::Time::FixedDeltaTime;
constexpr int kRows = 10; // taller columns of these pieces sway under their fivefold weight
constexpr float kColumnPitch = 1.6f;
constexpr int kSettleFrames = 400;

// The game in play, with `pieces` pieces standing in columns on a ground wide enough for them.
class SettledGame {
public:
    SettledGame(int pieces, bool render) {
        engine::Log::SetQuiet(true);
        m_dataDir = std::filesystem::temp_directory_path() / ("zibbo-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dataDir);
        Options o;
        o.headless = true;
        o.render = render;
        o.seed = 5;
        o.dt = kFrame;
        o.dataDir = m_dataDir.string();
        o.assetDir = ZIBBO_ASSET_DIR;
        m_runner = std::make_unique<GameRunner>(o);
        if (m_runner->Setup() != 0) return;
        while (!Scene() || Scene()->GetPlayState() != PlayState::HOME)
            m_runner->Step();
        Scene()->SetPlayState(PlayState::READY);
        while (Scene()->GetPlayState() != PlayState::PLAY)
            m_runner->Step();
        Stack(pieces);
        for (int i = 0; i < kSettleFrames; ++i)
            m_runner->Step();
        m_ok = true;
    }
    ~SettledGame() {
        m_runner.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }

    bool Ok() const { return m_ok; }
    void Frame() { m_runner->Step(); }
    engine::PhysicsWorld& Physics() { return *engine::PhysicsWorld::Current(); }

private:
    static PlayScene* Scene() { return engine::GameObject::FindObjectOfType<PlayScene>(); }

    void Stack(int pieces) {
        int columns = (pieces + kRows - 1) / kRows;
        float left = Config::SCREEN_HARF_RECT_X - (columns - 1) * 0.5f * kColumnPitch;
        // A wide floor at the cloth's height for the columns beyond the cloth.
        auto& floor = engine::GameObject::Create("Floor");
        floor.SetTag("GROUND");
        floor.GetTransform().SetPosition({Config::SCREEN_HARF_RECT_X, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider2D>(engine::Vector2{columns * kColumnPitch + 4, 1});
        Player& fox = *Scene()->m_player;
        for (int i = 0; i < pieces; ++i) {
            auto& object = engine::App::Current().Instantiate(fox.m_zibboPf);
            auto& item = *object.GetComponent<ZibboItem>();
            item.Init(*fox.m_zibboPointTr); // a type of its own, as in play
            object.GetTransform().SetParent(nullptr);
            object.GetTransform().SetPosition({left + static_cast<float>(i % columns) * kColumnPitch,
                                               1.01f + static_cast<float>(i / columns) * 1.01f, 0});
            item.Drop(*fox.m_zibboRootTr);
            Scene()->ZibboItemList()->push_back(&item);
        }
    }

    std::filesystem::path m_dataDir;
    std::unique_ptr<GameRunner> m_runner;
    bool m_ok = false;
};

// A bare Box2D world holding copies of the enabled bodies of another: same shapes, friction,
// mass data, damping, gravity scale, velocities and sleep state.
class BareWorld {
public:
    explicit BareWorld(b2World& from) : m_world(from.GetGravity()) {
        m_world.SetAllowSleeping(from.GetAllowSleeping());
        for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
            if (!b->IsEnabled()) continue;
            b2BodyDef def;
            def.type = b->GetType();
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            def.linearVelocity = b->GetLinearVelocity();
            def.angularVelocity = b->GetAngularVelocity();
            def.linearDamping = b->GetLinearDamping();
            def.angularDamping = b->GetAngularDamping();
            def.gravityScale = b->GetGravityScale();
            def.awake = b->IsAwake();
            b2Body* copy = m_world.CreateBody(&def);
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                copy->CreateFixture(&fd);
            }
            if (def.type == b2_dynamicBody) {
                b2MassData mass;
                b->GetMassData(&mass);
                copy->SetMassData(&mass);
            }
        }
    }
    void Step(int velocityIterations, int positionIterations) {
        m_world.Step(kFrame, velocityIterations, positionIterations);
    }
    int Awake() const {
        int n = 0;
        for (const b2Body* b = m_world.GetBodyList(); b; b = b->GetNext())
            n += b->GetType() == b2_dynamicBody && b->IsAwake() ? 1 : 0;
        return n;
    }

private:
    b2World m_world;
};

void BM_GameFrame(benchmark::State& state) {
    SettledGame game(static_cast<int>(state.range(0)), false);
    if (!game.Ok()) {
        state.SkipWithError("the game did not start");
        return;
    }
    engine::PhysicsWorld& physics = game.Physics();
    if (state.range(1) != 0) physics.Native().SetAllowSleeping(false);
    BareWorld bare(physics.Native());
    const int vel = physics.VelocityIterations(), pos = physics.PositionIterations();
    for (int i = 0; i < 100; ++i)
        game.Frame(), bare.Step(vel, pos); // the copy finds its contacts

    TimeAgainstBare(state, "game", [&] { game.Frame(); }, [&] { bare.Step(vel, pos); });
    state.counters["awake"] = bare.Awake();
}

void BM_GameRender(benchmark::State& state) {
    SettledGame game(static_cast<int>(state.range(0)), true);
    engine::Renderer* renderer = engine::Renderer::Current();
    if (!game.Ok() || !renderer || !renderer->Draws()) {
        state.SkipWithError("no software renderer");
        return;
    }
    for (auto _ : state)
        renderer->Render();
    state.counters["drawn"] = renderer->LastFrame().sprites;
    state.counters["culled"] = renderer->LastFrame().culled;
}

} // namespace

BENCHMARK(BM_GameFrame)
    ->ArgNames({"pieces", "awake"})
    ->ArgsProduct({{25, 100, 400}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameRender)->ArgName("pieces")->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
