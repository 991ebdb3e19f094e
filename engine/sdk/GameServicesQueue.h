#pragma once
// Answers of the game-services clients, held until a later frame and run at its start, as a
// phone SDK's callbacks come back on the main thread after the call. Main thread only.
#include "engine/core/App.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class GameServicesQueue : public System {
public:
    // Runs `call` at the start of the frame `frames` frames after the current one (1 = the next
    // frame, at least 1).
    void Post(std::function<void()> call, int frames = 1);
    void BeforeFrame() override;
    std::size_t Pending() const { return m_items.size(); }
    void Clear() { m_items.clear(); }

private:
    struct Item {
        std::int64_t due;
        std::function<void()> call;
    };
    std::vector<Item> m_items;
};

} // namespace engine
