#pragma once
// Base of every behaviour attached to a GameObject. The frame loop calls the hooks in this order:
// Awake (once, when the object first becomes active after it is built), OnEnable, Start (once,
// before the first Update), Update, timed sequences and delayed calls, LateUpdate, OnDisable,
// OnDestroy. Physics callbacks arrive after each fixed step. All hooks run on the main thread.
// Do not read the wall clock in a hook: use engine::Time.
#include "engine/core/Coroutine.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

// Bumped by every change that can alter which components the frame loop visits (objects made or
// destroyed, activation, enabling, re-parenting, scene switches). The loop caches its list of
// components and the result of its activity tests while this stays the same. The count is the
// current App's (App::Generation).
struct StructureGeneration {
    static void Bump();
};

// Bumped when a component may need a visit from the frame loop that it did not need before (a
// coroutine or an invoke is added), or needs fewer (it started; it turned out to have no Update
// or LateUpdate). The loop visits only components with something to do while this holds.
struct VisitGeneration {
    static void Bump();
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Starts a timed sequence; its first step runs before this returns.
    CoroutineHandle StartCoroutine(Task task);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();
    bool IsRunning(CoroutineHandle handle) const;

    // Delayed call of a member function after `seconds` of scaled time. It survives deactivation
    // of the object and is dropped when the component is destroyed or CancelInvoke is called.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        T* self = static_cast<T*>(this);
        AddInvoke([self, method] { (self->*method)(); }, seconds);
    }
    void CancelInvoke() { m_invokes.clear(); }
    bool IsInvoking() const { return !m_invokes.empty(); }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // These two run only where a class overrides them: the first run of the base version takes
    // the component off that pass of the frame loop (a settled stack has hundreds of pieces
    // whose parts have nothing to do each frame).
    virtual void Update() {
        m_runsUpdate = false;
        VisitGeneration::Bump();
    }
    virtual void LateUpdate() {
        m_runsLateUpdate = false;
        VisitGeneration::Bump();
    }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // `paused` is true when the application goes to the background, false when it comes back.
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}

private:
    friend class GameObject;
    friend class App;
    friend class ComponentAccess;

    struct Running {
        std::uint64_t id;
        Task::Handle handle;
        bool dead = false;
    };
    struct PendingInvoke {
        std::function<void()> call;
        double at;
        std::int64_t frame;
    };

    void AddInvoke(std::function<void()> call, float seconds);
    void StepCoroutines();
    void StepInvokes();
    void SweepCoroutines();

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledCalled = false; // OnEnable ran without a matching OnDisable
    bool m_stepping = false;
    bool m_runsUpdate = true, m_runsLateUpdate = true;
    std::vector<Running> m_coroutines;
    std::vector<PendingInvoke> m_invokes;
};

// Lets engine systems call the protected hooks (physics dispatch, the frame loop).
class ComponentAccess {
public:
    static void Collision(Component& c, const Collision2D& col) { c.OnCollisionEnter2D(col); }
    static void Trigger(Component& c, Collider2D& other) { c.OnTriggerEnter2D(other); }
};

} // namespace engine
