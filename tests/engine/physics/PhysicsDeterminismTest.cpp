// Same inputs, same results: a scripted drop of 30 pieces, run in fresh worlds, must leave every
// Transform bit for bit where the previous run left it.
#include "PhysicsFixture.h"

#include "engine/core/Random.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace physics_test;

namespace {

std::uint64_t Mix(std::uint64_t hash, float value) {
    // FNV-1a over the float's bits.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        hash ^= (bits >> (8 * i)) & 0xFFu;
        hash *= 1099511628211ull;
    }
    return hash;
}

// `before`: boxes that fall, settle and are destroyed first, as an earlier scene's pieces are.
std::uint64_t ScriptedDrop(std::uint32_t seed, int before = 0) {
    App app;
    PhysicsWorld physics;
    app.AddSystem(physics);
    std::vector<GameObject*> earlier;
    for (int i = 0; i < before; ++i) {
        auto& o = GameObject::Create("earlier");
        o.GetTransform().SetPosition({static_cast<float>(i % 5) * 0.7f, 2.0f + static_cast<float>(i), 0});
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<BoxCollider2D>(Vector2{1, 1});
        earlier.push_back(&o);
    }
    auto& floor = GameObject::Create("floor");
    floor.AddComponent<BoxCollider2D>(Vector2{12, 1});
    for (int f = 0; f < 120; ++f)
        app.Frame(kFrame);
    GameObject::Destroy(floor);
    for (GameObject* o : earlier)
        GameObject::Destroy(*o);
    app.Frame(kFrame);

    Random::Seed(seed);
    auto& ground = GameObject::Create("ground");
    ground.AddComponent<BoxCollider2D>(Vector2{12, 1});
    for (int piece = 0; piece < 30; ++piece) {
        auto& o = GameObject::Create("piece" + std::to_string(piece));
        o.GetTransform().SetPosition({Random::Range(-2.0f, 2.0f), 8, 0});
        o.GetTransform().SetRotation(Random::Range(-30.0f, 30.0f));
        auto& body = o.AddComponent<Rigidbody2D>();
        body.SetMass(Random::Range(0.5f, 2.0f));
        o.AddComponent<BoxCollider2D>(Vector2{1.3f, 1.0f});
        for (int f = 0; f < 12; ++f)
            app.Frame(kFrame);
    }
    for (int f = 0; f < 240; ++f)
        app.Frame(kFrame);

    std::uint64_t hash = 14695981039346656037ull;
    for (const auto& o : app.ActiveScene().Objects()) {
        if (o->IsDestroyed()) continue;
        Vector3 p = o->GetTransform().Position();
        hash = Mix(Mix(Mix(hash, p.x), p.y), o->GetTransform().Rotation());
    }
    return hash;
}

TEST(PhysicsDeterminism, ScriptedDropRepeatsExactly) {
    std::uint64_t first = ScriptedDrop(7);
    EXPECT_EQ(ScriptedDrop(7), first);
    EXPECT_NE(ScriptedDrop(8), first); // the hash does see the pieces
}

// A scene played after another one's bodies have come and gone steps as it does in a new world:
// the emptied world starts afresh, so none of Box2D's bookkeeping of the earlier scene (which
// orders its contacts) carries over.
TEST(PhysicsDeterminism, AWorldEmptiedOfBodiesStepsAsANewOne) {
    std::uint64_t fresh = ScriptedDrop(7);
    for (int before : {1, 6, 23})
        EXPECT_EQ(ScriptedDrop(7, before), fresh) << before << " bodies before";
}

} // namespace
