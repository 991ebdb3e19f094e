#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() { DestroyAll(); }

GameObject& Scene::CreateObject(std::string name) {
    m_objects.push_back(std::make_unique<GameObject>(std::move(name), *this));
    return *m_objects.back();
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : m_objects)
        if (o->Name() == name && !o->IsDestroyed()) return o.get();
    return nullptr;
}

void Scene::MoveSubtreeTo(GameObject& object, Scene& target) {
    auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](auto& p) { return p.get() == &object; });
    if (it != m_objects.end()) {
        target.m_objects.push_back(std::move(*it));
        m_objects.erase(it);
        object.m_scene = &target;
    }
    for (Transform* child : object.GetTransform().Children()) MoveSubtreeTo(child->GetGameObject(), target);
}

void Scene::RemoveDestroyed() {
    StructureGeneration::Bump();
    // An object whose destruction was asked for by another's destroy hook waits for its own hooks
    // at the next end of frame.
    std::erase_if(m_objects, [](auto& o) { return o->IsDestroyed() && o->m_hooksRun; });
}

void Scene::RunAllDestroyHooks() {
    StructureGeneration::Bump();
    // By index: a hook may create objects (a singleton's Instance), which join the list and are
    // destroyed with the rest.
    for (std::size_t i = 0; i < m_objects.size(); ++i) m_objects[i]->RunDestroyHooks();
}

void Scene::DestroyAll() {
    // Hooks first, while every object still exists; then delete children before parents.
    RunAllDestroyHooks();
    while (!m_objects.empty()) m_objects.pop_back();
}

} // namespace engine
