/*
 * Supplies the start of each round, from the source if one is set, and passes each finished record
 * to the listeners.
 */
#include "play/Rounds.h"

#include "engine/core/App.h"
#include "engine/core/Random.h"

#include <algorithm>

Rounds& Rounds::Current() { return engine::App::Current().Get<Rounds>(); }

RoundStart Rounds::Next(const std::string& board) {
    if (m_source) return m_source();
    RoundStart start;
    start.seed = static_cast<std::uint32_t>(engine::Random::Engine()());
    start.board = board;
    return start;
}

int Rounds::AddListener(Listener listener) {
    // Ids only count up, so a removed listener's id does not come to mean another.
    m_listeners.emplace_back(m_nextId, std::move(listener));
    return m_nextId++;
}

void Rounds::RemoveListener(int id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void Rounds::Finished(const RoundRecord& record) {
    // A copy: a listener may add or remove listeners.
    auto listeners = m_listeners;
    // A listener removed during this loop still gets this record.
    for (auto& [id, listener] : listeners) listener(record);
}
