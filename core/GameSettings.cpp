#include "core/GameSettings.h"

#include "core/Config.h"
#include "core/EncryptPlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

const std::pair<const char*, std::string GameSettings::*> kFields[] = {
    {"content_server", &GameSettings::contentServer},  {"application_id", &GameSettings::applicationId},
    {"leaderboard_id", &GameSettings::leaderboardId},  {"interstitial_ad_id", &GameSettings::interstitialAdId},
    {"banner_ad_id", &GameSettings::bannerAdId},       {"rewarded_ad_id", &GameSettings::rewardedAdId},
    {"facebook_app_id", &GameSettings::facebookAppId}, {"share_url", &GameSettings::shareUrl},
    {"encrypt_key", &GameSettings::encryptKey},        {"analytics_file", &GameSettings::analyticsFile},
};

} // namespace

std::optional<GameSettings> GameSettings::Load(const std::string& path, std::string& error) {
    // Outside input: a regular file of at most 1 MiB, nested at most 8 levels.
    const std::optional<std::string> text = engine::Files::ReadAll(path, 1u << 20);
    if (!text) {
        error = "cannot read the settings file " + path;
        return std::nullopt;
    }
    std::string problem;
    const std::optional<nlohmann::json> parsed = engine::JsonInput::Parse(*text, {1u << 20, 8}, problem);
    if (!parsed || !parsed->is_object()) {
        error = "the settings file " + path + " is not a JSON object" + (parsed ? "" : " (" + problem + ")");
        return std::nullopt;
    }
    const nlohmann::json& j = *parsed;
    GameSettings s;
    for (auto& [key, value] : j.items()) {
        bool known = false;
        for (auto& [name, field] : kFields) {
            if (key != name) continue;
            known = true;
            if (!value.is_string()) {
                error = "settings: \"" + key + "\" must be a text";
                return std::nullopt;
            }
            s.*field = value.get<std::string>();
        }
        if (!known) engine::Log::Warning("settings: unknown key \"" + engine::JsonInput::Printable(key) + "\" ignored");
    }
    if (s.encryptKey.empty()) {
        error = "settings: \"encrypt_key\" must not be empty";
        return std::nullopt;
    }
    if (!s.contentServer.empty() && s.contentServer.rfind("https://", 0) != 0 && s.contentServer.rfind("http://", 0) != 0 &&
        s.contentServer.rfind("file://", 0) != 0) {
        error = "settings: \"content_server\" must be an http(s):// or file:// address";
        return std::nullopt;
    }
    return s;
}

GameSettings GameSettings::LoadDefaultLocation() {
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".config";
    std::filesystem::path file = dir / "zibbo" / "settings.json";
    std::error_code ec;
    if (dir.empty() || !std::filesystem::exists(file, ec)) return {};
    std::string error;
    if (auto s = Load(file.string(), error)) return *s;
    engine::Log::Error(error + "; using the built-in settings");
    return {};
}

void GameSettings::Apply() const {
    std::string base = contentServer;
    if (!base.empty() && base.back() != '/') base += '/';
    Config::SERVER_ADDRESS = base.empty() ? std::string() : base + "cdn/html5-common/";
    Config::OURGAME_ADDRESS = Config::SERVER_ADDRESS.empty() ? std::string() : Config::SERVER_ADDRESS + "ourgames.json";
    Config::GAME_BANNER_ADDRESS = Config::SERVER_ADDRESS.empty() ? std::string() : Config::SERVER_ADDRESS + "GameBanner.json";
    Config::LEADERBOARD_STRING = leaderboardId;
    EncryptPlayerPrefs::SetTextKey(encryptKey);
}
