// The frame loop's contract: lifecycle order, timed sequences on scaled time, delayed calls,
// activation, and asynchronous scene loads with permission to switch in.
#include "engine/core/App.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Probe : public Component {
public:
    explicit Probe(std::string name) : m_name(std::move(name)) {}
    void Awake() override { g_log.push_back(m_name + ".Awake"); }
    void OnEnable() override { g_log.push_back(m_name + ".OnEnable"); }
    void Start() override { g_log.push_back(m_name + ".Start"); }
    void Update() override { ++updates; }
    void OnDisable() override { g_log.push_back(m_name + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(m_name + ".OnDestroy"); }
    int updates = 0;
    int other = 0; // wired by the builder before Awake

private:
    std::string m_name;
};

class Sequencer : public Component {
public:
    Task Waits(float seconds) {
        steps.push_back(Time::FrameCount());
        co_await WaitForSeconds{seconds};
        steps.push_back(Time::FrameCount());
        co_await NextFrame{};
        steps.push_back(Time::FrameCount());
    }
    void Fire() { fired.push_back(Time::FrameCount()); }
    std::vector<std::int64_t> steps;
    std::vector<std::int64_t> fired;
};

constexpr float kDt = 1.0f / 60.0f;

} // namespace

TEST(CoreLoop, BuilderWiresBeforeAwakeAndStartPrecedesFirstUpdate) {
    g_log.clear();
    App app;
    app.RegisterScene("S", [](Scene&) {
        auto& o = GameObject::Create("a");
        auto& p = o.AddComponent<Probe>("a");
        EXPECT_TRUE(g_log.empty()); // nothing wakes while the scene is being built
        p.other = 7;
    });
    app.LoadScene("S");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    app.Frame(kDt);
    auto* p = app.ActiveScene().Find("a")->GetComponent<Probe>();
    EXPECT_EQ(g_log.back(), "a.Start");
    EXPECT_EQ(p->updates, 1);
    p->GetGameObject().SetActive(false);
    app.Frame(kDt);
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(g_log.back(), "a.OnDisable");
    GameObject::Destroy(p->GetGameObject());
    app.Frame(kDt);
    EXPECT_EQ(g_log.back(), "a.OnDestroy");
    EXPECT_EQ(app.ActiveScene().Find("a"), nullptr);
}

TEST(CoreLoop, SequencesRunOnScaledTimeAndStopWhenDeactivated) {
    App app;
    auto& o = GameObject::Create("seq");
    auto& s = o.AddComponent<Sequencer>();
    app.Frame(kDt); // frame 1
    s.StartCoroutine(s.Waits(0.5f));
    ASSERT_EQ(s.steps.size(), 1u); // the first step runs at once
    Time::SetTimeScale(0);
    for (int i = 0; i < 100; ++i) app.Frame(kDt);
    EXPECT_EQ(s.steps.size(), 1u); // frozen at time scale 0
    Time::SetTimeScale(1);
    for (int i = 0; i < 30; ++i) app.Frame(kDt);
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[1] - 101, 30); // 0.5 s at 1/60 s: thirty frames later
    app.Frame(kDt);
    EXPECT_EQ(s.steps.size(), 3u);

    s.steps.clear();
    s.StartCoroutine(s.Waits(0.1f));
    o.SetActive(false);
    o.SetActive(true);
    for (int i = 0; i < 20; ++i) app.Frame(kDt);
    EXPECT_EQ(s.steps.size(), 1u);
}

TEST(CoreLoop, DelayedCallsAndStopByHandle) {
    App app;
    auto& s = GameObject::Create("seq").AddComponent<Sequencer>();
    s.Invoke(&Sequencer::Fire, 1.0f);
    for (int i = 0; i < 59; ++i) app.Frame(kDt);
    EXPECT_TRUE(s.fired.empty());
    app.Frame(kDt);
    EXPECT_EQ(s.fired.size(), 1u);

    auto h = s.StartCoroutine(s.Waits(0.2f));
    EXPECT_TRUE(s.IsRunning(h));
    s.StopCoroutine(h);
    EXPECT_FALSE(s.IsRunning(h));
    s.StopCoroutine(h); // stopping again does nothing
    for (int i = 0; i < 30; ++i) app.Frame(kDt);
    EXPECT_EQ(s.steps.size(), 1u);
}

// Components with nothing to do each frame drop out of the loop's visits; a delayed call or a
// sequence started on one later (after frames in which it was skipped) still runs on time.
TEST(CoreLoop, ASkippedComponentStillRunsItsLaterCallsAndSequences) {
    App app;
    auto& s = GameObject::Create("seq").AddComponent<Sequencer>(); // no Update of its own
    auto& p = GameObject::Create("probe").AddComponent<Probe>("p");
    for (int i = 0; i < 10; ++i) app.Frame(kDt);
    EXPECT_EQ(p.updates, 10);
    const std::int64_t start = Time::FrameCount();
    s.Invoke(&Sequencer::Fire, 0.5f);
    s.StartCoroutine(s.Waits(0.25f));
    for (int i = 0; i < 40; ++i) app.Frame(kDt);
    ASSERT_EQ(s.fired.size(), 1u);
    EXPECT_EQ(s.fired[0], start + 30);
    ASSERT_EQ(s.steps.size(), 3u);
    EXPECT_EQ(s.steps[1], start + 15);
    EXPECT_EQ(s.steps[2], start + 16);
    EXPECT_EQ(p.updates, 50);
}

TEST(CoreLoop, AsyncLoadSwitchesOnlyWhenAllowedAndKeepsPersistentObjects) {
    App app;
    int builds = 0;
    app.RegisterScene("Next", [&](Scene&) { ++builds, GameObject::Create("fresh"); });
    auto& keeper = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    GameObject::Create("old");
    auto op = app.LoadSceneAsync("Next");
    op->allowSceneActivation = false;
    for (int i = 0; i < 5; ++i) app.Frame(kDt);
    EXPECT_FALSE(op->isDone);
    EXPECT_GT(op->progress, 0.8f);
    op->allowSceneActivation = true;
    app.Frame(kDt);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(app.ActiveScene().Find("old"), nullptr);
    EXPECT_NE(app.ActiveScene().Find("fresh"), nullptr);
    EXPECT_EQ(app.PersistentScene().Find("keeper"), &keeper);
}

TEST(CoreLoop, FindObjectOfTypeSeesOnlyActiveObjects) {
    App app;
    EXPECT_EQ(GameObject::FindObjectOfType<Sequencer>(), nullptr);
    auto& o = GameObject::Create("x");
    auto& s = o.AddComponent<Sequencer>();
    EXPECT_EQ(GameObject::FindObjectOfType<Sequencer>(), &s);
    o.SetActive(false);
    EXPECT_EQ(GameObject::FindObjectOfType<Sequencer>(), nullptr);
}

namespace {

class Switcher : public Component {
public:
    GameObject* target = nullptr;
    bool destroy = false;
    void Update() override {
        if (!target) return;
        if (destroy) GameObject::Destroy(*target);
        else target->SetActive(false);
        target = nullptr;
    }
};

} // namespace

TEST(CoreLoop, ChangesMadeDuringTheFrameAreSeenByTheRestOfIt) {
    // The loop caches which components run; a hook that switches another object off or destroys
    // it must still keep that object's components from running later in the same frame.
    for (bool destroy : {false, true}) {
        App app;
        auto& first = GameObject::Create("first").AddComponent<Switcher>();
        auto& victim = GameObject::Create("victim");
        auto& probe = victim.AddComponent<Probe>("victim");
        app.Frame(kDt);
        EXPECT_EQ(probe.updates, 1);
        first.target = &victim;
        first.destroy = destroy;
        app.Frame(kDt);
        if (!destroy) {
            EXPECT_EQ(probe.updates, 1);
            victim.SetActive(true);
            app.Frame(kDt);
            EXPECT_EQ(probe.updates, 2);
        } else {
            EXPECT_EQ(app.ActiveScene().Find("victim"), nullptr);
        }
        auto& late = GameObject::Create("late").AddComponent<Probe>("late");
        app.Frame(kDt);
        EXPECT_EQ(late.updates, 1); // a new object joins the cached list
    }
}

namespace {

// Destroys another object, or makes a new one, from its own destroy hook.
class Chain : public Component {
public:
    GameObject* next = nullptr;
    bool spawn = false;
    void OnDestroy() override {
        if (next) GameObject::Destroy(*next);
        if (spawn) GameObject::Create("born in a hook");
    }
};

} // namespace

TEST(CoreLoop, DestroyHooksMayDestroyOrCreateObjects) {
    App app;
    app.RegisterScene("Next", [](Scene&) {});
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    b.AddComponent<Probe>("b");
    a.AddComponent<Chain>().next = &b;
    GameObject::Destroy(a);
    app.Frame(kDt); // a goes; b is asked for from a's hook and goes at the next end of frame
    EXPECT_EQ(app.ActiveScene().Find("a"), nullptr);
    app.Frame(kDt);
    EXPECT_EQ(app.ActiveScene().Find("b"), nullptr);

    auto& c = GameObject::Create("c");
    auto& d = GameObject::Create("d");
    auto& chain = c.AddComponent<Chain>();
    chain.next = &d;
    chain.spawn = true;
    app.LoadScene("Next"); // hooks of the old scene run while it is being torn down
    app.Frame(kDt);
    EXPECT_EQ(app.ActiveScene().Find("c"), nullptr);
    EXPECT_EQ(app.ActiveScene().Find("d"), nullptr);
}
