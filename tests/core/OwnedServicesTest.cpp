// The run's services: built from the settings in the data folder, a test's clients in place of the
// shipped ones, and lent to the App, where the managers made on first use find them.
#include "core/RunServices.h"
#include "engine/core/App.h"
#include "engine/net/HttpClientCurl.h"
#include "engine/net/HttpClientFake.h"
#include "engine/sdk/AdNetworkFake.h"
#include "engine/sdk/AnalyticsDesktop.h"
#include "engine/sdk/AnalyticsFake.h"
#include "engine/sdk/GameServicesFake.h"
#include "engine/sdk/GameServicesLocal.h"
#include "engine/sdk/SharePluginFake.h"
#include "runner/OwnedServices.h"
#include "services/AnalyticsManager.h"
#include "services/NetManager.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using testkit::TempFolder;

namespace {

// Files of the services land under the test's own folder, so that folder must outlive the services
// built from this setup.
ServiceSetup SetupIn(const TempFolder& data) {
    ServiceSetup setup;
    setup.dataDir = data.Path().string();
    setup.assetRoot = "assets";
    return setup;
}

} // namespace

// The empty ServiceChoices passed below selects the shipped client for every service, and the
// casts then show which class was made and which settings reached it.
TEST(OwnedServices, ShippedClientsAreMadeFromTheSettingsInTheDataFolder) {
    TempFolder data;
    const auto cert = data / "extra.pem";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the services are built. Its content is no usable certificate; only the path is compared.
    std::ofstream(cert) << "-----BEGIN CERTIFICATE-----\n";
    GameSettings settings;
    settings.caFile = cert.string();
    settings.analyticsFile = "logs/events.jsonl";
    settings.leaderboardId = "board-7";
    OwnedServices services(settings, SetupIn(data), {});
    const RunServices& run = services.View();

    // The setting keeps its relative form, while the analytics client further down has it resolved
    // against the data folder.
    EXPECT_EQ(run.settings.analyticsFile, "logs/events.jsonl");
    EXPECT_EQ(run.config.LEADERBOARD_STRING, "board-7");
    EXPECT_EQ(run.prefs.FilePath(), data / "prefs.json");
    auto* http = dynamic_cast<engine::HttpClientCurl*>(&run.http);
    // dynamic_cast gives null for another class, so each cast is asserted before the pointer is
    // used.
    ASSERT_NE(http, nullptr);
    EXPECT_EQ(http->Settings().caFile, cert.string());
    auto* analytics = dynamic_cast<engine::AnalyticsDesktop*>(&run.analytics);
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(analytics->File(), data / "logs/events.jsonl");
    auto* board = dynamic_cast<engine::GameServicesLocal*>(&run.gameServices);
    ASSERT_NE(board, nullptr) << "without a board server the local service keeps the scores";
    EXPECT_EQ(board->File(), data / "leaderboard.json");
}

TEST(OwnedServices, ATestsClientsTakeThePlaceOfTheShippedOnes) {
    TempFolder data;
    ServiceChoices choices;
    choices.http = std::make_unique<engine::HttpClientFake>();
    choices.gameServices = std::make_unique<engine::GameServicesFake>();
    choices.share = std::make_unique<engine::SharePluginFake>();
    choices.analytics = std::make_unique<engine::AnalyticsFake>();
    choices.ads = std::make_unique<engine::AdNetworkFake>();
    // The addresses are taken before choices is moved away, because the moved-from pointers are
    // null afterwards.
    const void* given[] = {choices.http.get(), choices.gameServices.get(), choices.share.get(),
                           choices.analytics.get(), choices.ads.get()};
    OwnedServices services(GameSettings{}, SetupIn(data), std::move(choices));
    const RunServices& run = services.View();
    // The order must match the array of given clients, as the two are compared index by index.
    // Equal addresses prove that the very objects are lent, not copies.
    const void* lent[] = {&run.http, &run.gameServices, &run.share, &run.analytics, &run.ads};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lent[i], given[i]) << i;
}

TEST(OwnedServices, ManagersMadeOnFirstUseTalkToTheLentClients) {
    TempFolder data;
    ServiceChoices choices;
    auto analytics = std::make_unique<engine::AnalyticsFake>();
    // The raw pointer stays usable after ownership moves on, for as long as services lives.
    auto* sdk = analytics.get();
    choices.analytics = std::move(analytics);
    auto http = std::make_unique<engine::HttpClientFake>();
    auto* web = http.get();
    choices.http = std::move(http);
    OwnedServices services(GameSettings{}, SetupIn(data), std::move(choices));
    // Declared after services and so destroyed before them: the App does not outlive what it was
    // lent.
    engine::App app;
    // Must come before the first Instance() call, since a manager looks for its clients when it is
    // made.
    RunServices::Lend(app, &services.View());

    AnalyticsManager::Instance().SendAnalytics("home", "home_bt_ourgames", "button_click");
    ASSERT_EQ(sdk->Events().size(), 1u);
    EXPECT_EQ(sdk->Events()[0].name, "home");
    NetManager::Instance().Get("https://content.test/ourgames.json", [](engine::HttpRequest&) {});
    EXPECT_TRUE(web->IsRunning("https://content.test/ourgames.json"));
}

TEST(OwnedServicesDeathTest, AManagerMadeWhereNoRunLentServicesStopsNamingItself) {
    // The threadsafe style runs the test binary again for the child, instead of continuing in a
    // bare fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The App exists but nothing was lent to it, so it is the missing Lend that ends the child
    // process; its error output must match the text below.
    EXPECT_DEATH(
        {
            engine::App app;
            NetManager::Instance();
        },
        "NetManager was made where no run lent its services");
}
