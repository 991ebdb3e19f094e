/*
 * Creates objects in a scene and runs their components' hooks as they wake, change activity or are
 * destroyed. Creation leads to GoLive, at once or, while the App is building, after a stay in its
 * pending list. Waking, activation and late attachment share the flags m_awoken and
 * m_enabledCalled, which keep Awake to one run and pair each OnDisable with an earlier OnEnable.
 * Destroy only passes a request to the App; RunDestroyHooks does the components' part of the
 * ending.
 */
#include "engine/core/GameObject.h"

#include "engine/core/App.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene& scene)
    : m_name(std::move(name)), m_scene(&scene), m_transform(*this) {}

GameObject::~GameObject() {
    // Hooks come first, while the components and the links to parent and children are still
    // intact. The children are not destroyed here, only left without a parent.
    RunDestroyHooks();
    for (Transform* child : m_transform.m_children) child->m_parent = nullptr;
    if (m_transform.m_parent) m_transform.m_parent->DetachChild(&m_transform);
    m_components.clear();
}

GameObject& GameObject::Create(std::string name, Transform* parent) {
    // A child joins its parent's scene, whatever the App's target scene is.
    Scene& scene = parent ? parent->GetGameObject().GetScene() : App::Current().TargetScene();
    return CreateIn(scene, std::move(name), parent);
}

GameObject& GameObject::Create(Scene& scene, std::string name) { return CreateIn(scene, std::move(name), nullptr); }

GameObject& GameObject::CreateIn(Scene& scene, std::string name, Transform* parent) {
    App& app = App::Current();
    GameObject& object = scene.CreateObject(std::move(name));
    StructureGeneration::Bump();
    // The parent is set before GoLive, so an object made under an inactive parent does not wake.
    if (parent) object.m_transform.SetParent(parent, false);
    // Outside a build the object goes live with no components yet, and AttachComponent then wakes
    // each as it is added.
    if (app.Building()) app.AddPending(object);
    else object.GoLive();
    return object;
}

void GameObject::Destroy(GameObject& object) { App::Current().RequestDestroy(object); }

void GameObject::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->m_transform.Parent()) root = &root->m_transform.Parent()->GetGameObject();
    Scene& persistent = App::Current().PersistentScene();
    // The root moves with its whole subtree, so the object's ancestors and siblings become
    // persistent too.
    if (root->m_scene != &persistent) root->m_scene->MoveSubtreeTo(*root, persistent);
    StructureGeneration::Bump();
}

Component* GameObject::FindRegistered(std::type_index type) { return App::Current().FindRegistered(type); }

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->Parent())
        if (!t->GetGameObject().m_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    StructureGeneration::Bump();
    // Hooks depend on the activity in the hierarchy, not on the object's own flag: under an
    // inactive parent both values are false and nothing runs.
    bool before = ActiveInHierarchy();
    m_activeSelf = active;
    bool after = ActiveInHierarchy();
    if (before != after && m_live) PropagateActivation(after);
}

void GameObject::PropagateActivation(bool nowActive) {
    if (!m_live || m_destroyRequested) return;
    // Indexed because a hook may attach another component and grow the vector; c stays valid, as
    // the components are held by pointer.
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        if (nowActive) {
            if (!ActiveInHierarchy()) return; // a hook switched it off again
            if (!c.m_awoken) {
                // Set before the call, so an Awake that switches the object off and on again does
                // not run a second time.
                c.m_awoken = true;
                c.Awake();
            }
            if (c.m_enabled && !c.m_enabledCalled && ActiveInHierarchy()) {
                c.m_enabledCalled = true;
                c.OnEnable();
            }
        } else {
            // Coroutines end with deactivation, while pending invokes stay.
            c.StopAllCoroutines();
            if (c.m_enabledCalled) {
                c.m_enabledCalled = false;
                c.OnDisable();
            }
        }
    }
    auto children = m_transform.Children();
    for (Transform* child : children) {
        GameObject& o = child->GetGameObject();
        // A child switched off by its own flag is inactive before and after, so its whole branch
        // is skipped.
        if (o.m_activeSelf) o.PropagateActivation(nowActive);
    }
}

void GameObject::GoLive() {
    if (m_live) return;
    m_live = true;
    StructureGeneration::Bump();
    if (ActiveInHierarchy()) PropagateActivation(true);
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, std::type_index type) {
    Component& c = *component;
    c.m_gameObject = this;
    StructureGeneration::Bump();
    m_components.push_back(std::move(component));
    m_componentTypes.push_back(type);
    App::Current().RegisterComponent(c, type);
    // On an object not yet live or not active the component only registers; its Awake waits for
    // PropagateActivation.
    if (m_live && ActiveInHierarchy()) {
        c.m_awoken = true;
        c.Awake();
        if (c.m_enabled && !c.m_enabledCalled && ActiveInHierarchy()) {
            c.m_enabledCalled = true;
            c.OnEnable();
        }
    }
}

void GameObject::RunDestroyHooks() {
    // The destructor calls this as well, so a run made earlier turns that call into a no-op.
    if (m_hooksRun) return;
    m_hooksRun = true;
    if (m_components.empty() || m_componentTypes.empty()) {
        m_destroyRequested = true;
        return;
    }
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component& c = *m_components[i];
        c.StopAllCoroutines();
        c.CancelInvoke();
        if (c.m_enabledCalled) {
            c.m_enabledCalled = false;
            c.OnDisable();
        }
        // A component that never woke gets no OnDestroy.
        if (c.m_awoken) c.OnDestroy();
        // m_componentTypes runs parallel to m_components, so the same index gives the type it was
        // registered under.
        if (App::Exists()) App::Current().UnregisterComponent(c, m_componentTypes[i]);
    }
    m_componentTypes.clear();
    m_destroyRequested = true;
}

} // namespace engine
