#include "engine/sdk/GameServicesQueue.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <utility>

namespace engine {

void GameServicesQueue::Post(std::function<void()> call, int frames) {
    if (!call) return;
    m_items.push_back({Time::FrameCount() + std::max(frames, 1), std::move(call)});
}

void GameServicesQueue::BeforeFrame() {
    const std::int64_t now = Time::FrameCount();
    std::vector<std::function<void()>> due;
    // Take the due calls out first: a call may post more, which then wait for their own frame.
    auto split =
        std::stable_partition(m_items.begin(), m_items.end(), [now](const Item& i) { return i.due > now; });
    for (auto it = split; it != m_items.end(); ++it)
        due.push_back(std::move(it->call));
    m_items.erase(split, m_items.end());
    for (auto& call : due)
        call();
}

} // namespace engine
