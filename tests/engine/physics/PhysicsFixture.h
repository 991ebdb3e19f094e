#pragma once
// A small world for the physics tests: an App with a PhysicsWorld, driven at 60 frames a second,
// plus a component that records every contact callback its object gets.
#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

class StepCounter : public System {
public:
    void FixedStep(float) override { ++steps; }
    int steps = 0;
};

// Records what its object is told, by the other object's name and the frame it happened in.
class ContactLog : public Component {
public:
    struct Entry {
        std::string other;
        std::int64_t frame;
        Collision2D collision; // pointers in it are only valid during the callback
    };
    std::vector<Entry> collisions;
    std::vector<Entry> triggers;
    std::function<void(const Collision2D&)> onCollision;
    // Outlives the component: "self<-other" for every callback, collisions and triggers alike.
    std::vector<std::string>* sink = nullptr;

protected:
    void OnCollisionEnter2D(const Collision2D& c) override {
        collisions.push_back({c.gameObject->Name(), Time::FrameCount(), c});
        if (sink) sink->push_back(GetGameObject().Name() + "<-" + c.gameObject->Name());
        if (onCollision) onCollision(c);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        triggers.push_back({other.GetGameObject().Name(), Time::FrameCount(), {}});
        if (sink) sink->push_back(GetGameObject().Name() + "<-" + other.GetGameObject().Name());
    }
};

inline std::vector<std::string> Names(const std::vector<ContactLog::Entry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.other);
    return names;
}

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        app.AddSystem(physics);
        app.AddSystem(counter);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(kFrame);
    }
    // Runs frames until exactly one more physics step has happened (at 60 fps there is never more
    // than one per frame).
    void OneStep() {
        int before = counter.steps;
        while (counter.steps == before)
            app.Frame(kFrame);
    }

    static GameObject& Ground(Vector2 centre = {0, 0}, Vector2 size = {20, 1}) {
        auto& o = GameObject::Create("ground");
        o.GetTransform().SetPosition({centre.x, centre.y, 0});
        o.AddComponent<BoxCollider2D>(size);
        return o;
    }
    static GameObject& Box(const std::string& name, Vector2 at, Vector2 size = {1, 1}) {
        auto& o = GameObject::Create(name);
        o.GetTransform().SetPosition({at.x, at.y, 0});
        o.AddComponent<Rigidbody2D>();
        o.AddComponent<BoxCollider2D>(size);
        return o;
    }
    static Rigidbody2D& BodyOf(GameObject& o) { return *o.GetComponent<Rigidbody2D>(); }
    static float Y(GameObject& o) { return o.GetTransform().Position().y; }

    StepCounter counter; // first, so the App never holds it dangling
    App app;
    PhysicsWorld physics; // after the App, as in the game: the world goes first
};

} // namespace physics_test
