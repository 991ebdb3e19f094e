#pragma once
// The run's services of a test that builds parts of the game without the runner: the default
// settings and Config, an in-memory preference store and a fake of every client, lent to the
// test's App (LendTo). Like the runner's, they must outlive the App: declare them before it.
// UseGameServices puts another game-services client in place for the managers made after it
// (the ones made before keep theirs).
#include "core/Config.h"
#include "core/GameSettings.h"
#include "core/RunServices.h"
#include "engine/net/HttpClientFake.h"
#include "engine/sdk/AdNetworkFake.h"
#include "engine/sdk/AdNetworkHouse.h"
#include "engine/sdk/AnalyticsFake.h"
#include "engine/sdk/GameServices.h"
#include "engine/sdk/SharePluginFake.h"
#include "engine/storage/PrefStore.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class App;
}

namespace testkit {

// Puts a new T into `slot` (one of ServiceChoices', which the run then owns) and returns it.
template <class T, class Slot, class... Args> T& Give(std::unique_ptr<Slot>& slot, Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *made;
    slot = std::move(made);
    return ref;
}

class TestServices {
public:
    // `gameServices` null: a GameServicesFake.
    explicit TestServices(std::unique_ptr<engine::GameServices> gameServices = nullptr);
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    // Lends these to `app` and registers the game-services client's answer queue with it.
    void LendTo(engine::App& app);
    // Lends `client` (answering through its own queue) in place of the current one.
    engine::GameServices& UseGameServices(std::unique_ptr<engine::GameServices> client);
    engine::GameServices& GameServicesClient() const { return *m_clients.back(); }
    const RunServices& View() const { return *m_view; }

    GameSettings settings;
    Config config;
    engine::PrefStore prefs;
    engine::HttpClientFake http;
    engine::SharePluginFake share;
    engine::AnalyticsFake analytics;
    engine::AdNetworkFake ads;
    engine::VideoAdNetworkHouse videoAds{http, {}};

private:
    void Lend();

    engine::App* m_app = nullptr;
    std::vector<std::unique_ptr<engine::GameServices>> m_clients; // the current one last
    std::optional<RunServices> m_view;
};

} // namespace testkit
