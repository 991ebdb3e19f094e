/*
 * Keeps a component's enabled state, its coroutines and its delayed calls. Stopping or finishing a
 * coroutine only marks its entry dead; SweepCoroutines later destroys the frame, once
 * g_resumeDepth is back to zero. StepCoroutines and StepInvokes advance what is waiting, judged by
 * the engine clock and frame count.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace {
std::uint64_t g_nextCoroutineId = 0;
// Coroutine frames are only destroyed when no coroutine is executing anywhere, so a sequence may
// stop itself (or deactivate its own object) safely.
int g_resumeDepth = 0;
} // namespace

Component::~Component() {
    for (auto& r : m_coroutines)
        if (r.handle) r.handle.destroy();
}

Transform& Component::GetTransform() const { return m_gameObject->GetTransform(); }

// False in a component's own constructor, because AttachComponent sets m_gameObject only
// afterwards.
bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject && !m_gameObject->IsDestroyed() && m_gameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    StructureGeneration::Bump();
    // On an object that is not live or not active only the flag changes; PropagateActivation reads
    // it when the object wakes.
    if (!m_gameObject || !m_gameObject->IsLive() || !m_gameObject->ActiveInHierarchy()) return;
    if (enabled) {
        if (!m_awoken) {
            m_awoken = true;
            Awake();
        }
        if (!m_enabledCalled) {
            m_enabledCalled = true;
            OnEnable();
        }
    } else if (m_enabledCalled) {
        m_enabledCalled = false;
        OnDisable();
    }
}

CoroutineHandle Component::StartCoroutine(Task task) {
    Task::Handle h = task.Release();
    if (!h) return {};
    if (!m_gameObject || !m_gameObject->ActiveInHierarchy() || m_gameObject->IsDestroyed()) {
        h.destroy(); // a sequence cannot start on an inactive object
        return {};
    }
    std::uint64_t id = ++g_nextCoroutineId;
    m_coroutines.push_back({id, h});
    VisitGeneration::Bump();
    ++g_resumeDepth;
    h.resume();
    --g_resumeDepth;
    if (h.done()) {
        // Found by id, not by a kept reference: the first step may have started further coroutines
        // and moved the vector's storage.
        for (auto& r : m_coroutines)
            if (r.id == id) r.dead = true;
    }
    SweepCoroutines();
    return CoroutineHandle{id};
}

void Component::StopCoroutine(CoroutineHandle handle) {
    for (auto& r : m_coroutines)
        if (r.id == handle.id) r.dead = true;
    SweepCoroutines();
}

void Component::StopAllCoroutines() {
    for (auto& r : m_coroutines) r.dead = true;
    SweepCoroutines();
}

bool Component::IsRunning(CoroutineHandle handle) const {
    return std::any_of(m_coroutines.begin(), m_coroutines.end(),
                       [&](const Running& r) { return r.id == handle.id && !r.dead; });
}

void Component::SweepCoroutines() {
    // The depth is shared by all components, so a coroutine that stops one on another component
    // also leaves that frame for a later sweep.
    if (g_resumeDepth > 0) return;
    std::erase_if(m_coroutines, [](Running& r) {
        if (!r.dead) return false;
        if (r.handle) r.handle.destroy();
        return true;
    });
}

void Component::StepCoroutines() {
    // Indexed with the size read afresh, because a resumed coroutine may append new ones. Those
    // suspended in this frame, so IsWaitOver holds them back until a later one.
    for (std::size_t i = 0; i < m_coroutines.size(); ++i) {
        if (m_coroutines[i].dead) continue;
        Task::Handle h = m_coroutines[i].handle;
        if (!IsWaitOver(h.promise())) continue;
        ++g_resumeDepth;
        h.resume();
        --g_resumeDepth;
        if (h.done()) m_coroutines[i].dead = true;
    }
    SweepCoroutines();
}

void Component::AddInvoke(std::function<void()> call, float seconds) {
    m_invokes.push_back({std::move(call), Time::GameTime() + seconds, Time::FrameCount()});
    VisitGeneration::Bump();
}

void Component::StepInvokes() {
    if (m_invokes.empty()) return;
    // Due calls are moved out before the first one runs, so a call may add or cancel invokes
    // without disturbing the list being filtered.
    std::vector<std::function<void()>> due;
    std::erase_if(m_invokes, [&](PendingInvoke& p) {
        // The frame test delays even a zero-second invoke: added in frame 10, it runs in frame 11
        // at the earliest.
        if (Time::FrameCount() <= p.frame || Time::GameTime() + 1e-6 < p.at) return false;
        due.push_back(std::move(p.call));
        return true;
    });
    for (auto& call : due) call();
}

} // namespace engine
