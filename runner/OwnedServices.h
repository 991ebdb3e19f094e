#pragma once
// The run's services, owned in one place: the settings and the run's Config made from them, the
// data folder's lock and preference store, the web client, the game-services client, the share
// plugin, the analytics SDK, the two ad networks, the alert dialogs and the sound device. The
// constructor builds them in that order and the destructor tears them down in the reverse one
// (the members' order); the game is lent View() for the run.
//
// Made once the App exists (the folders are the App's) and destroyed after it is gone: the App's
// scene objects hold references into these. Main thread only.
#include "core/Config.h"
#include "core/GameSettings.h"
#include "core/RunServices.h"
#include "engine/net/HttpClient.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/GameServices.h"
#include "engine/sdk/SharePlugin.h"
#include "engine/storage/PrefStore.h"

#include <cstdint>
#include <memory>
#include <string>

// What a caller (a test) puts in place of the clients the runner builds; each one left null is
// built as shipped.
struct ServiceChoices {
    std::unique_ptr<engine::HttpClient> http;
    std::unique_ptr<engine::GameServices> gameServices;
    std::unique_ptr<engine::SharePlugin> share;
    std::unique_ptr<engine::Analytics> analytics;
    std::unique_ptr<engine::AdNetwork> ads;
    std::unique_ptr<engine::VideoAdNetwork> videoAds;
};

struct ServiceSetup {
    std::string dataDir;   // the persistent data folder, made and checked already
    std::string assetRoot; // where the bundled sample content lies
    bool headless = true;  // no sound device, no desktop dialog fallback
    // Of the house ad networks' own generators, so a seeded run shows the same ads.
    std::uint32_t adSeed = 0;
};

class OwnedServices {
public:
    OwnedServices(GameSettings settings, const ServiceSetup& setup, ServiceChoices choices);
    ~OwnedServices();
    OwnedServices(const OwnedServices&) = delete;
    OwnedServices& operator=(const OwnedServices&) = delete;

    const RunServices& View() const { return m_view; }

    // The game-services client the runner builds: the local service (leaderboard.json in the
    // data folder, shown with the play scene's leaderboard panel). A client of a shared board
    // server takes its place here once one is set in the settings.
    static std::unique_ptr<engine::GameServices> MakeGameServicesClient(const GameSettings& settings,
                                                                        const std::string& dataDir);

private:
    // The data folder's advisory lock, held for the run (see engine::DataFolder).
    struct DataFolderLock {
        explicit DataFolderLock(const std::string& dataDir);
        ~DataFolderLock();
    };
    // The alert dialogs' backend, in the game's look; stopped at the end of the run.
    struct DialogsSession {
        explicit DialogsSession(bool headless);
        ~DialogsSession();
    };
    // The sound device: opened for the run (a window's in the background), closed at its end.
    struct AudioDevice {
        explicit AudioDevice(bool headless);
        ~AudioDevice();
    };

    GameSettings m_settings;
    Config m_config;
    DataFolderLock m_dataFolderLock;
    engine::PrefStore m_prefs;
    std::unique_ptr<engine::HttpClient> m_http;
    std::unique_ptr<engine::GameServices> m_gameServices;
    std::unique_ptr<engine::SharePlugin> m_share;
    std::unique_ptr<engine::Analytics> m_analytics;
    std::unique_ptr<engine::AdNetwork> m_ads;
    std::unique_ptr<engine::VideoAdNetwork> m_videoAds;
    DialogsSession m_dialogs;
    AudioDevice m_audio;
    RunServices m_view;
};
