#pragma once
// A named, tagged object of a scene: a Transform plus owned components. Objects belong to their
// scene and die with it unless marked to survive scene loads. Destroy is deferred to the end of
// the frame, so references stay valid for the rest of the frame in which it is requested.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Scene;

class GameObject {
public:
    GameObject(std::string name, Scene& scene);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    // Creates an object in the scene being built, or else in the active scene; with a parent,
    // it is placed under it (local position 0) and belongs to the parent's scene.
    static GameObject& Create(std::string name, Transform* parent = nullptr);
    // Creates a root object in `scene`: what a scene builder calls with the scene it was given.
    static GameObject& Create(Scene& scene, std::string name);
    static void Destroy(GameObject& object);
    // Moves a root object (and its children) into the scene that survives every load.
    static void DontDestroyOnLoad(GameObject& object);
    // The live component of exactly this class on an object active in the hierarchy, if any.
    template <class T>
    static T* FindObjectOfType();

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    Scene& GetScene() const { return *m_scene; }
    bool IsDestroyed() const { return m_destroyRequested; }
    // False while the object is being built; its components wake when the build ends.
    bool IsLive() const { return m_live; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        AttachComponent(std::move(owned), std::type_index(typeid(T)));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform.Children())
            if (auto* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class Scene;
    friend class App;

    static GameObject& CreateIn(Scene& scene, std::string name, Transform* parent);
    void AttachComponent(std::unique_ptr<Component> component, std::type_index type);
    static Component* FindRegistered(std::type_index type);
    // Runs Awake/OnEnable (or OnDisable) on this object's subtree after its active state changed.
    void PropagateActivation(bool nowActive);
    void GoLive();
    void RunDestroyHooks();

    std::string m_name;
    std::string m_tag;
    bool m_activeSelf = true;
    bool m_live = false;
    bool m_destroyRequested = false;
    bool m_hooksRun = false; // OnDisable/OnDestroy done: the object may be deleted
    Scene* m_scene;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::type_index> m_componentTypes;
};

template <class T>
T* GameObject::FindObjectOfType() {
    return static_cast<T*>(FindRegistered(std::type_index(typeid(T))));
}

} // namespace engine
