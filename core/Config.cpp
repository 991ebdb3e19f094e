/*
 * Turns the settings of a run into the content addresses and identifiers that a Config carries.
 */
#include "core/Config.h"

#include "core/GameSettings.h"
#include "engine/net/Url.h"

Config Config::FromSettings(const GameSettings& settings, const std::string& assetRoot) {
    Config config;
    if (settings.contentServer.empty()) {
        config.SERVER_ADDRESS = engine::FileUrl(assetRoot + "/" + GameSettings::SAMPLE_CONTENT_FOLDER);
    } else {
        std::string error;
        // When ContentBase gives no base, the setting's own text is used in its place.
        auto base = GameSettings::ContentBase(settings.contentServer, error);
        config.SERVER_ADDRESS = (base ? *base : settings.contentServer) + "/cdn/html5-common/";
    }
    // Plain joining relies on the "/" at the end of SERVER_ADDRESS, so this follows both branches.
    config.OURGAME_ADDRESS = config.SERVER_ADDRESS + "ourgames.json";
    config.GAME_BANNER_ADDRESS = config.SERVER_ADDRESS + "GameBanner.json";
    config.LEADERBOARD_STRING = settings.leaderboardId;
    config.APPLICATION_ID = settings.applicationId;
    config.ANALYTICS_FILE = settings.analyticsFile;
    return config;
}
