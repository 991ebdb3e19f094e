#pragma once
// A scene owns its objects (roots and children alike, in creation order).
#include "engine/core/GameObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : m_name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& Name() const { return m_name; }
    GameObject& CreateObject(std::string name);
    // The first object with this name (active or not), or null.
    GameObject* Find(std::string_view name) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return m_objects; }

private:
    friend class App;
    friend class GameObject;

    // Moves `object` and its whole subtree from this scene into `target`.
    void MoveSubtreeTo(GameObject& object, Scene& target);
    void RemoveDestroyed();
    void RunAllDestroyHooks();
    void DestroyAll();

    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_objects;
};

} // namespace engine
