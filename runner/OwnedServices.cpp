/*
 * Builds the services of a run and keeps them alive in one object. The constructor is a single
 * chain in which later services use earlier ones: the settings give the config, and the web client
 * and the config go into the two ad networks. A client handed in by the caller takes the place of
 * the shipped one, and the view is put together last from the finished members. Three small guard
 * members start and stop global systems, so these are also stopped when a later member's
 * constructor throws.
 */
#include "runner/OwnedServices.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/DialogsDesktop.h"
#include "engine/sdk/AdNetworkHouse.h"
#include "engine/sdk/AnalyticsDesktop.h"
#include "engine/sdk/GameServicesLocal.h"
#include "engine/sdk/SharePlugin.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/DialogsModal.h"
#include "screens/DialogLook.h"
#include "screens/LeaderboardPanel.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

// The house networks' options: the promotion document, this game's identifier (never advertised
// to itself), the seed, the game's close-button art.
engine::HouseAdOptions HouseOptions(const Config& config, std::uint32_t seed) {
    // Called once for each of the two house networks, so both start from the same document address
    // and the same seed.
    engine::HouseAdOptions options;
    options.documentUrl = config.GAME_BANNER_ADDRESS;
    options.ownBundleId = config.APPLICATION_ID;
    options.seed = seed;
    options.closePlateSprite = "ui_btn_round";
    options.closeIconSprite = "ui_icon_close";
    return options;
}

std::unique_ptr<engine::Analytics> ShippedAnalytics(const GameSettings& settings,
                                                    const std::string& dataDir) {
#ifdef __EMSCRIPTEN__
    // The bound is picked at compile time: the browser build passes the page's limit, the others
    // pass 0.
    constexpr std::size_t kBound = engine::AnalyticsDesktop::kPageMaxFileBytes;
#else
    constexpr std::size_t kBound = 0;
#endif
    // Inside the data folder, never through a link: the folder and the relative name apart.
    return std::make_unique<engine::AnalyticsDesktop>(dataDir, settings.analyticsFile, kBound);
}

} // namespace

// Speaks up only when the lock failed and the folder is read-only; a failed lock without that
// stays silent. The run goes on in each case, as the result is not handed to the caller.
OwnedServices::DataFolderLock::DataFolderLock(const std::string& dataDir) {
    if (engine::DataFolder::Lock(dataDir) || !engine::DataFolder::ReadOnly()) return;
    std::fprintf(stderr,
                 "zibbo: another game is using the data folder %s; this one plays but saves nothing\n",
                 dataDir.c_str());
    engine::Log::Warning("the data folder " + dataDir +
                         " is in use by another game: this run reads it and saves nothing");
    engine::Trace::Emit("data_read_only", {{"path", dataDir}});
}

// Unlocks whether or not the constructor got the lock. The member stands before the preference
// store and the clients, so it goes after them and the lock outlasts their shutdown.
OwnedServices::DataFolderLock::~DataFolderLock() {
    engine::DataFolder::Unlock();
}

// A windowed run gives the modal dialogs a desktop backend as well; a headless one has none. The
// game's look is set after Init on both paths.
OwnedServices::DialogsSession::DialogsSession(bool headless) {
    if (headless)
        engine::Dialogs::Init(std::make_unique<engine::DialogsModal>());
    else
        engine::Dialogs::Init(std::make_unique<engine::DialogsModal>(true, std::make_unique<engine::DialogsDesktop>()));
    UseGameDialogLook();
}

OwnedServices::DialogsSession::~DialogsSession() {
    engine::Dialogs::Shutdown();
}

OwnedServices::AudioDevice::AudioDevice(bool headless) {
    // A window shows its first frame while the sound card opens (the runner's Audio::Poll hands
    // it over).
    if (headless)
        engine::Audio::Init(true);
    else
        engine::Audio::InitInBackground();
}

// Declared after the other services, the sound device is the first of them to be closed.
OwnedServices::AudioDevice::~AudioDevice() {
    engine::Audio::Shutdown();
}

std::unique_ptr<engine::GameServices> OwnedServices::MakeGameServicesClient(const GameSettings& /*settings*/,
                                                                            const std::string& dataDir) {
    // The file lies in the same folder that m_dataFolderLock covers.
    auto local = std::make_unique<engine::GameServicesLocal>(std::filesystem::path(dataDir) /
                                                             engine::GameServicesLocal::kFileName);
    local->SetLeaderboardScreen(&LeaderboardPanel::ShowInCurrent);
    return local;
}

// Members are built in the order the class declares them, whatever the order written here, so
// moving one can make an initializer read a member that does not exist yet. m_config reads
// m_settings and not the parameter, which has been moved from. The lock is tried before the
// preference store opens the folder, and both ad networks dereference m_http. A choice that is
// null gets the shipped client; one that is set is moved in.
OwnedServices::OwnedServices(GameSettings settings, const ServiceSetup& setup, ServiceChoices choices)
    : m_settings(std::move(settings)), m_config(Config::FromSettings(m_settings, setup.assetRoot)),
      m_dataFolderLock(setup.dataDir), m_prefs(engine::PrefStore::Open(setup.dataDir)),
      m_http(choices.http ? std::move(choices.http) : engine::HttpClient::CreateShipped({m_settings.caFile})),
      m_gameServices(choices.gameServices ? std::move(choices.gameServices)
                                          : MakeGameServicesClient(m_settings, setup.dataDir)),
      m_share(choices.share ? std::move(choices.share) : engine::SharePlugin::CreateShipped()),
      m_analytics(choices.analytics ? std::move(choices.analytics)
                                    : ShippedAnalytics(m_settings, setup.dataDir)),
      m_ads(choices.ads
                ? std::move(choices.ads)
                : std::make_unique<engine::AdNetworkHouse>(*m_http, HouseOptions(m_config, setup.adSeed))),
      m_videoAds(choices.videoAds ? std::move(choices.videoAds)
                                  : std::make_unique<engine::VideoAdNetworkHouse>(
                                        *m_http, HouseOptions(m_config, setup.adSeed))),
      m_dialogs(setup.headless),
      m_audio(setup.headless), m_view{m_settings, m_config,     m_prefs, *m_http,    *m_gameServices,
                                      *m_share,   *m_analytics, *m_ads,  *m_videoAds} {}

// The members go in reverse: sound and dialogs first, the ad networks before the web client they
// were built on, the preference store before the folder's lock.
OwnedServices::~OwnedServices() = default;
