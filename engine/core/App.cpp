/*
 * Drives the game: it owns the persistent and the active scene and runs every component and system
 * once per frame in a fixed order. Frame advances time, takes fixed steps, then runs starts,
 * updates, coroutines and invokes, late updates and rendering. EndFrame then carries out what was
 * queued meanwhile: destroyed objects, asynchronous loads and the quit notice. Two generation
 * counters, one for structure and one for the visit list, tell Frame when its cached component
 * lists are out of date.
 */
#include "engine/core/App.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace engine {

// Does nothing when no App exists, so objects can be used without one.
void StructureGeneration::Bump() {
    if (App* app = App::CurrentOrNull()) ++app->Generation().structure;
}

void VisitGeneration::Bump() {
    if (App* app = App::CurrentOrNull()) ++app->Generation().visit;
}

std::size_t App::NextSlotId() {
    static std::atomic<std::size_t> next{0}; // numbers the kinds of state, the same for every App
    return next++;
}

App::App()
    : m_persistent(std::make_unique<Scene>("DontDestroyOnLoad")), m_active(std::make_unique<Scene>("Empty")) {
    if (s_current) FailCheck("a second App while one exists");
    s_current = this;
}

// The queue holds raw pointers into the scenes, so it is emptied before they go. s_current is
// cleared last, so code run by the teardown can still find the App.
App::~App() {
    m_destroyQueue.clear();
    m_active->DestroyAll();
    m_persistent->DestroyAll();
    m_active.reset();
    m_persistent.reset();
    m_slots.clear();
    s_current = nullptr;
}

void App::AddSystem(System& system) { m_systems.push_back(&system); }
void App::RemoveSystem(System& system) { std::erase(m_systems, &system); }

void App::RegisterScene(const std::string& name, SceneBuilder builder) { m_builders[name] = std::move(builder); }
bool App::HasScene(const std::string& name) const { return m_builders.count(name) > 0; }

void App::LoadScene(const std::string& name) { SwitchScene(name); }

std::shared_ptr<AsyncOperation> App::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    Trace::Emit("scene_load", {{"scene", name}});
    if (!HasScene(name)) Log::Error("no scene named " + name + " in this build");
    m_loads.push_back(op);
    return op;
}

// Builds can nest, and only the outermost brings the new objects to life, once the whole tree
// stands. The pending list is moved out first, so objects added while others go live land in a
// fresh list and do not disturb the loop.
void App::Build(const std::function<void()>& builder) {
    ++m_buildDepth;
    builder();
    if (--m_buildDepth > 0) return;
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (GameObject* o : pending)
        if (!o->IsDestroyed()) o->GoLive();
}

GameObject& App::Instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* result = nullptr;
    Build([&] { result = &prefab(parent); });
    return *result;
}

Scene& App::TargetScene() { return m_building ? *m_building : *m_active; }

void App::RegisterComponent(Component& c, std::type_index type) { m_registry[type].push_back(&c); }

void App::UnregisterComponent(Component& c, std::type_index type) {
    auto it = m_registry.find(type);
    if (it != m_registry.end()) std::erase(it->second, &c);
}

// Returns the earliest registered component whose object is active and not destroyed. The
// component's own enabled flag is not looked at.
Component* App::FindRegistered(std::type_index type) const {
    auto it = m_registry.find(type);
    if (it == m_registry.end()) return nullptr;
    for (Component* c : it->second) {
        GameObject& o = c->GetGameObject();
        if (!o.IsDestroyed() && o.ActiveInHierarchy()) return c;
    }
    return nullptr;
}

// Only marks and queues: the object stays in memory until EndFrame removes it. The recursion
// queues a parent ahead of its children, so its destroy hooks run first.
void App::RequestDestroy(GameObject& object) {
    if (object.IsDestroyed()) return;
    StructureGeneration::Bump();
    object.m_destroyRequested = true;
    m_destroyQueue.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) RequestDestroy(child->GetGameObject());
}

void App::CollectComponents() {
    // The extra flag forces the first collection, when the two counters could be equal by chance.
    if (m_collectedGeneration == m_generations.structure && m_collected) return;
    m_collected = true;
    m_collectedGeneration = m_generations.structure;
    m_frameComponents.clear();
    // Persistent objects come first, so their components also run before the scene's in each phase
    // of a frame.
    for (Scene* scene : {m_persistent.get(), m_active.get()})
        for (auto& o : scene->m_objects)
            if (o->IsLive() && !o->IsDestroyed() && o->ActiveInHierarchy())
                for (auto& c : o->m_components) m_frameComponents.push_back(c.get());
}

void App::ForEachComponent(const std::function<void(Component&)>& fn) {
    CollectComponents();
    // Iterates over a copy, because `fn` may trigger a new collection that rewrites the cached
    // list.
    auto list = m_frameComponents;
    for (Component* c : list)
        if (c->IsActiveAndEnabled()) fn(*c);
}

void App::Frame(float unscaledDt) {
    Time::BeginFrame(unscaledDt);
    for (System* s : m_systems) s->BeforeFrame();

    // A frame in which no game time passes (time scale 0) steps nothing, not even time put by
    // before: a paused game stands still.
    if (Time::DeltaTime() > 0) {
        m_fixedAccumulator += Time::DeltaTime();
        int steps = 0;
        // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 waits for the next
        // frame. The small tolerance lets a sum that rounding left just short still count as a
        // full step.
        while (m_fixedAccumulator + 1e-5f >= Time::FixedDeltaTime && steps < kMaxFixedSteps) {
            for (System* s : m_systems) s->FixedStep(Time::FixedDeltaTime);
            m_fixedAccumulator -= Time::FixedDeltaTime;
            ++steps;
        }
        // At the cap at most one step of backlog is kept, so one slow frame does not make the
        // following ones slow too.
        if (steps == kMaxFixedSteps) m_fixedAccumulator = std::min(m_fixedAccumulator, Time::FixedDeltaTime);
    }

    // Collected after the fixed steps, so objects they created or destroyed are already accounted
    // for.
    CollectComponents();
    if (!m_visitBuilt || m_visitStructure != m_generations.structure || m_visitGeneration != m_generations.visit) {
        m_visitBuilt = true;
        m_visitStructure = m_generations.structure;
        m_visitGeneration = m_generations.visit;
        m_visitComponents.clear();
        // Started components with no update hook, coroutine or invoke are left out to save the
        // visit. Code that gives such a component new work must bump the visit counter, or it
        // stays out until some other change rebuilds the list.
        for (Component* c : m_frameComponents)
            if (!c->m_started || c->m_runsUpdate || c->m_runsLateUpdate || !c->m_coroutines.empty() ||
                !c->m_invokes.empty())
                m_visitComponents.push_back(c);
    }
    // A copy: hooks may create or destroy objects, which rebuilds the cached lists.
    m_frameSnapshot = m_visitComponents;
    const auto& list = m_frameSnapshot;
    const std::uint64_t collected = m_generations.structure;
    // Every listed component sits on a live, active object; while nothing structural has changed
    // since the list was made, only its own enabled flag needs a look.
    auto runs = [this, collected](const Component* c) {
        return collected == m_generations.structure ? c->m_enabled : c->IsActiveAndEnabled();
    };
    // All starts run before the first update. A component added by one of these hooks is not in
    // the snapshot and gets its start in a later frame.
    for (Component* c : list) {
        if (!c->m_started && runs(c)) {
            // Marked before the call, and the visit counter is bumped so that the next frame can
            // drop the component if it has nothing more to do.
            c->m_started = true;
            VisitGeneration::Bump();
            c->Start();
        }
    }
    for (Component* c : list)
        if (c->m_runsUpdate && c->m_started && runs(c)) c->Update();
    // Coroutines need an active object, while invokes go on for an inactive one as long as it is
    // not destroyed. The enabled flag stops neither.
    for (Component* c : list) {
        if (c->m_coroutines.empty() && c->m_invokes.empty()) continue;
        if (collected != m_generations.structure && c->m_gameObject->IsDestroyed()) continue;
        if (!c->m_coroutines.empty() && (collected == m_generations.structure || c->m_gameObject->ActiveInHierarchy()))
            c->StepCoroutines();
        c->StepInvokes();
    }
    for (Component* c : list)
        if (c->m_runsLateUpdate && c->m_started && runs(c)) c->LateUpdate();
    for (System* s : m_systems) s->AfterLateUpdate();
    for (System* s : m_systems) s->Render();
    EndFrame();
}

void App::EndFrame() {
    if (!m_destroyQueue.empty()) {
        // Moved out first, so requests made by the destroy hooks go to a new queue and not into
        // the one being walked.
        auto queue = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        // Hooks run for the whole queue before anything is detached or removed, so a hook still
        // finds the other objects in place.
        for (GameObject* o : queue) o->RunDestroyHooks();
        // Detaching comes before removal so that a surviving parent does not keep a removed child.
        for (GameObject* o : queue) o->m_transform.SetParent(nullptr, false);
        m_persistent->RemoveDestroyed();
        m_active->RemoveDestroyed();
    }
    if (!m_loads.empty()) {
        // Only the front load advances, by one stage per frame: first to 0.9, then, in a later
        // frame that allows activation, the switch itself.
        auto op = m_loads.front();
        if (!HasScene(op->sceneName)) {
            // Stays pending for ever: the view stays covered, as a missing scene deserves.
        } else if (op->progress < 0.9f) {
            op->progress = 0.9f;
        } else if (op->allowSceneActivation) {
            // Taken off the list before the switch, so loads requested while the scene is built
            // queue up normally; `op` keeps the operation alive.
            m_loads.erase(m_loads.begin());
            SwitchScene(op->sceneName);
            op->progress = 1.0f;
            op->isDone = true;
        }
    }
    // Quit only sets a flag, so components hear of it once, at the end of a frame.
    if (m_quitRequested && !m_quitNotified) {
        m_quitNotified = true;
        ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
    }
}

void App::SwitchScene(const std::string& name) {
    auto it = m_builders.find(name);
    // An unknown name leaves the current scene running.
    if (it == m_builders.end()) {
        Log::Error("no scene named " + name + " in this build");
        return;
    }
    // The new scene exists before the old one's hooks run, so objects they create have a home.
    std::unique_ptr<Scene> old = std::exchange(m_active, std::make_unique<Scene>(name));
    old->RunAllDestroyHooks();
    // Requests for objects of the old scene (also those made by its hooks) die with it.
    std::erase_if(m_destroyQueue, [&](GameObject* o) { return &o->GetScene() == old.get(); });
    old.reset();
    m_building = m_active.get();
    Build([&] { it->second(*m_active); });
    m_building = nullptr;
    Trace::Emit("scene_switch", {{"scene", name}});
    // Systems are told last, when the new scene's objects are live.
    for (System* s : m_systems) s->OnSceneSwitched();
}

void App::SetApplicationPaused(bool paused) {
    ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void App::Quit() {
    if (m_quitRequested) return;
    m_quitRequested = true;
    Trace::Emit("quit");
}

} // namespace engine
