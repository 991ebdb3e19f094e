/*
 * Keeps one process-wide client and one callback queue in function-local statics, the client made
 * on first use if none is installed. Install() destroys the previous client, so a reference kept
 * from Current() is dead after it.
 */
#include "engine/sdk/GameServices.h"

#include "engine/sdk/GameServicesLocal.h"
#include "engine/sdk/GameServicesQueue.h"

#include <utility>

namespace engine {
namespace {
std::unique_ptr<GameServices>& Installed() {
    static std::unique_ptr<GameServices> client;
    return client;
}
} // namespace

GameServices& GameServices::Current() {
    auto& client = Installed();
    if (!client) client = std::make_unique<GameServicesLocal>();
    return *client;
}

void GameServices::Install(std::unique_ptr<GameServices> client) {
    Callbacks().Clear();
    Installed() = std::move(client);
}

GameServicesQueue& GameServices::Callbacks() {
    static GameServicesQueue queue;
    return queue;
}

} // namespace engine
