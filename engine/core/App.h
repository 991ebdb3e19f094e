#pragma once
// The runtime that owns the scenes and runs frames. One App exists per process at a time
// (App::Current()); the desktop main loop, the headless runner, the tests and the benchmarks all
// drive it through Frame(dt).
//
// A frame: systems' BeforeFrame (input) -> fixed physics steps (0.02 s of scaled time, at most
// kMaxFixedSteps) -> Start of new components -> Update -> timed sequences and delayed calls ->
// LateUpdate -> systems' Render -> end of frame (destruction, scene switch, loader progress).
#include "engine/core/AppState.h"
#include "engine/core/Check.h"
#include "engine/core/Scene.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// Engine subsystems (physics, input, rendering, audio, UI) plug into the frame loop here.
class System {
public:
    virtual ~System() = default;
    virtual void BeforeFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterLateUpdate() {}
    virtual void Render() {}
    virtual void OnSceneSwitched() {}
};

// An asynchronous scene load: progress runs 0 -> 0.9 while loading; the switch happens at the end
// of a frame in which allowSceneActivation is true; then isDone and progress 1.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string sceneName;
};

using SceneBuilder = std::function<void(Scene&)>;
using Prefab = std::function<GameObject&(Transform* parent)>;

class App {
public:
    static constexpr int kMaxFixedSteps = 5;

    explicit App(AppIdentity identity = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // The App of this run; stops the program when there is none.
    static App& Current() {
        if (!s_current) FailCheck("no App exists");
        return *s_current;
    }
    static bool Exists() { return s_current != nullptr; }
    static App* CurrentOrNull() { return s_current; }

    // The run's state behind the engine's static front doors (Time, Screen, Paths).
    TimeState& Clock() { return m_time; }
    ScreenState& ScreenSize() { return m_screen; }
    PathState& Folders() { return m_paths; }
    Generations& Generation() { return m_generations; }
    const AppIdentity& Identity() const { return m_identity; }

    // State of one engine part that lives as long as this App (a registry of live components, a
    // cache, a system): made on first use, destroyed after the scenes. Main thread only. Cache
    // the reference where it is used every frame.
    template <class T> T& Get() {
        const std::size_t id = SlotId<T>();
        if (id >= m_slots.size()) m_slots.resize(id + 1);
        if (!m_slots[id]) {
            // T may keep its constructor for App alone, and that constructor may Get other state
            // (which can grow the slots, but never moves this one's index).
            std::shared_ptr<void> made = std::shared_ptr<T>(new T());
            m_slots[id] = std::move(made);
        }
        return *static_cast<T*>(m_slots[id].get());
    }

    void AddSystem(System& system);
    void RemoveSystem(System& system);

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Builds the named scene at once and makes it active (the first scene at start-up).
    void LoadScene(const std::string& name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Scene& ActiveScene() { return *m_active; }
    Scene& PersistentScene() { return *m_persistent; }

    // Objects created inside the callback are built first and wake together afterwards, so the
    // builder can wire references before any Awake runs.
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    void Build(const std::function<void()>& builder);

    void Frame(float unscaledDt);
    // The fixed steps start afresh: the time they had put by is dropped, so the steps from here
    // on depend only on the frames from here on (a round replays alike however long the home
    // screen ran before it). Called before the frame's steps (from a system's BeforeFrame, where
    // input and button presses act), this frame's time is the first to count.
    void RestartFixedSteps() { m_fixedAccumulator = 0; }

    void SetApplicationPaused(bool paused);
    void Quit(); // asks the loop to stop after this frame; components get OnApplicationQuit
    bool QuitRequested() const { return m_quitRequested; }

    // Internal: used by GameObject.
    Scene& TargetScene();
    void RegisterComponent(Component& c, std::type_index type);
    void UnregisterComponent(Component& c, std::type_index type);
    Component* FindRegistered(std::type_index type) const;
    void RequestDestroy(GameObject& object);
    bool Building() const { return m_buildDepth > 0; }
    void AddPending(GameObject& object) { m_pending.push_back(&object); }

private:
    static std::size_t NextSlotId();
    template <class T> static std::size_t SlotId() {
        static const std::size_t id = NextSlotId();
        return id;
    }

    void CollectComponents();
    void EndFrame();
    void SwitchScene(const std::string& name);
    void ForEachComponent(const std::function<void(Component&)>& fn);

    static inline App* s_current = nullptr;

    AppIdentity m_identity;
    TimeState m_time;
    ScreenState m_screen;
    PathState m_paths;
    Generations m_generations;
    // Declared before the scenes: destroyed after them, so components leaving on destruction
    // still find their registries.
    std::vector<std::shared_ptr<void>> m_slots;
    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Scene> m_active;
    Scene* m_building = nullptr;
    int m_buildDepth = 0;
    std::vector<GameObject*> m_pending;
    std::map<std::string, SceneBuilder> m_builders;
    std::vector<std::shared_ptr<AsyncOperation>> m_loads;
    std::vector<System*> m_systems;
    std::map<std::type_index, std::vector<Component*>> m_registry;
    std::vector<Component*> m_frameComponents; // cached while the structure generation holds
    std::vector<Component*> m_frameSnapshot;
    // The frame components with something to do: not started, an Update or LateUpdate of their
    // own, coroutines or invokes. Rebuilt when the structure or the visit generation changes.
    std::vector<Component*> m_visitComponents;
    std::uint64_t m_visitStructure = 0, m_visitGeneration = 0;
    bool m_visitBuilt = false;
    std::uint64_t m_collectedGeneration = 0;
    bool m_collected = false;
    std::vector<GameObject*> m_destroyQueue;
    float m_fixedAccumulator = 0;
    bool m_quitRequested = false;
    bool m_quitNotified = false;
};

} // namespace engine
