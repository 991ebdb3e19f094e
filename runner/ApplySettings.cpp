/*
 * Copies the loaded settings into the static fields and default settings that the rest of the game
 * reads. The content addresses come first, since two of them are built from the server address;
 * the other assignments follow straight from one setting each.
 */
#include "runner/ApplySettings.h"

#include "core/Config.h"
#include "core/EncryptPlayerPrefs.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Url.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/Paths.h"
#include "engine/sdk/Analytics.h"
#include "screens/ShareUI.h"
#include "services/AdNetworkManager.h"
#include "services/ShareManager.h"
#include "services/VideoAdManager.h"

void ApplySettings(const GameSettings& settings) {
    if (settings.contentServer.empty()) {
        // Without a server the game reads the sample content among its assets, through a file URL.
        Config::SERVER_ADDRESS = engine::FileUrl(engine::Paths::Asset(GameSettings::SAMPLE_CONTENT_FOLDER));
    } else {
        std::string error;
        auto base = GameSettings::ContentBase(settings.contentServer, error);
        // A setting that ContentBase cannot turn into a base address is used as it was written.
        Config::SERVER_ADDRESS = (base ? *base : settings.contentServer) + "/cdn/html5-common/";
    }
    // Both names are simply appended, so SERVER_ADDRESS must already be set and end in a slash.
    Config::OURGAME_ADDRESS = Config::SERVER_ADDRESS + "ourgames.json";
    Config::GAME_BANNER_ADDRESS = Config::SERVER_ADDRESS + "GameBanner.json";
    engine::HttpSettings http;
    http.caFile = settings.caFile;
    engine::HttpClient::SetDefaultSettings(http);
    engine::Analytics::SetDefaultFile(settings.analyticsFile);
    Config::LEADERBOARD_STRING = settings.leaderboardId;
    Config::APPLICATION_ID = settings.applicationId;
    EncryptPlayerPrefs::SetTextKey(settings.encryptKey);
    AdNetworkManager::APP_ID = settings.adAppId;
    AdNetworkManager::APPLICATION_ID = settings.applicationId;
    AdNetworkManager::INTERSTITIAL_ID = settings.interstitialAdId;
    AdNetworkManager::REWARDED_ID = settings.rewardedAdId;
    VideoAdManager::VIDEO_ADS_ID = settings.videoAdsId;
    ShareManager::FACEBOOK_ID = settings.facebookAppId;
    ShareUI::SHARE_URL = settings.shareUrl;
    engine::Gallery::SetConfiguredFolder(settings.galleryDir);
}
