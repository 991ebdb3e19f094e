#include "core/GameSettings.h"

#include "core/Config.h"
#include "core/EncryptPlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/platform/Gallery.h"
#include "screens/ShareManager.h"
#include "screens/ShareUI.h"
#include "services/AdNetworkManager.h"
#include "services/VideoAdManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

const std::pair<const char*, std::string GameSettings::*> kFields[] = {
    {"content_server", &GameSettings::contentServer},  {"application_id", &GameSettings::applicationId},
    {"leaderboard_id", &GameSettings::leaderboardId},  {"interstitial_ad_id", &GameSettings::interstitialAdId},
    {"ad_app_id", &GameSettings::adAppId},             {"rewarded_ad_id", &GameSettings::rewardedAdId},
    {"video_ads_id", &GameSettings::videoAdsId},       {"gallery_dir", &GameSettings::galleryDir},
    {"facebook_app_id", &GameSettings::facebookAppId}, {"share_url", &GameSettings::shareUrl},
    {"encrypt_key", &GameSettings::encryptKey},        {"analytics_file", &GameSettings::analyticsFile},
};

} // namespace

std::optional<GameSettings> GameSettings::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the settings file " + path;
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto j = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "the settings file " + path + " is not a JSON object";
        return std::nullopt;
    }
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
        if (!known) engine::Log::Warning("settings: unknown key \"" + key + "\" ignored");
    }
    if (std::string bad = s.AccountError(); !bad.empty()) {
        error = "settings: " + bad;
        return std::nullopt;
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

namespace {

bool Digits(const std::string& text, std::size_t count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "ca-app-pub-" + 16 digits + `separator` + 10 digits.
bool AdIdentifier(const std::string& text, char separator) {
    constexpr std::string_view kPrefix = "ca-app-pub-";
    return text.size() == kPrefix.size() + 27 && text.starts_with(kPrefix) && text[kPrefix.size() + 16] == separator &&
           Digits(text.substr(kPrefix.size(), 16), 16) && Digits(text.substr(kPrefix.size() + 17), 10);
}

// http(s)://host[:port], optionally with a closing "/": nothing a post could carry beyond the host.
bool SchemeAndHost(const std::string& text) {
    std::size_t start = text.starts_with("https://") ? 8 : text.starts_with("http://") ? 7 : 0;
    if (start == 0) return false;
    std::string host = text.substr(start);
    if (!host.empty() && host.back() == '/') host.pop_back();
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
               c == ':';
    });
}

} // namespace

std::string GameSettings::AccountError() const {
    if (!AdIdentifier(adAppId, '~')) return "\"ad_app_id\" must read ca-app-pub-<16 digits>~<10 digits>";
    if (!AdIdentifier(interstitialAdId, '/'))
        return "\"interstitial_ad_id\" must read ca-app-pub-<16 digits>/<10 digits>";
    if (!AdIdentifier(rewardedAdId, '/')) return "\"rewarded_ad_id\" must read ca-app-pub-<16 digits>/<10 digits>";
    if (!Digits(videoAdsId, 7)) return "\"video_ads_id\" must be seven digits";
    if (!Digits(facebookAppId, 16)) return "\"facebook_app_id\" must be sixteen digits";
    if (!SchemeAndHost(shareUrl)) return "\"share_url\" must be http(s)://HOST, with no path or query";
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
    AdNetworkManager::APP_ID = adAppId;
    AdNetworkManager::APPLICATION_ID = applicationId;
    AdNetworkManager::INTERSTITIAL_ID = interstitialAdId;
    AdNetworkManager::REWARDED_ID = rewardedAdId;
    VideoAdManager::VIDEO_ADS_ID = videoAdsId;
    ShareManager::FACEBOOK_ID = facebookAppId;
    ShareUI::SHARE_URL = shareUrl;
    engine::Gallery::SetConfiguredFolder(galleryDir);
}
