/*
 * Lends a test's services to its App and lets the test swap the game-services client, with the
 * lent view rebuilt around the newest one.
 */
#include "support/TestServices.h"

#include "engine/core/App.h"
#include "engine/sdk/GameServicesFake.h"

namespace testkit {

TestServices::TestServices(std::unique_ptr<engine::GameServices> gameServices) {
    m_clients.push_back(gameServices ? std::move(gameServices)
                                     : std::make_unique<engine::GameServicesFake>());
}

void TestServices::LendTo(engine::App& app) {
    m_app = &app;
    app.AddSystem(m_clients.back()->Callbacks());
    Lend();
}

engine::GameServices& TestServices::UseGameServices(std::unique_ptr<engine::GameServices> client) {
    // Only the callbacks leave the App: the old client stays in m_clients, so references handed
    // out earlier remain valid. Before LendTo there is no App, and a swap just decides which
    // client LendTo will lend.
    if (m_app) m_app->RemoveSystem(m_clients.back()->Callbacks());
    m_clients.push_back(std::move(client));
    if (m_app) {
        m_app->AddSystem(m_clients.back()->Callbacks());
        Lend();
    }
    return *m_clients.back();
}

void TestServices::Lend() {
    m_view.reset();
    m_view.emplace(
        RunServices{settings, config, prefs, http, *m_clients.back(), share, analytics, ads, videoAds});
    RunServices::Lend(*m_app, &*m_view);
}

} // namespace testkit
