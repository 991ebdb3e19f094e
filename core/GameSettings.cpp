#include "core/GameSettings.h"

#include "core/EncryptPlayerPrefs.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <utility>

namespace {

const std::pair<const char*, std::string GameSettings::*> kFields[] = {
    {"content_server", &GameSettings::contentServer},  {"application_id", &GameSettings::applicationId},
    {"leaderboard_id", &GameSettings::leaderboardId},  {"interstitial_ad_id", &GameSettings::interstitialAdId},
    {"ad_app_id", &GameSettings::adAppId},             {"rewarded_ad_id", &GameSettings::rewardedAdId},
    {"video_ads_id", &GameSettings::videoAdsId},       {"gallery_dir", &GameSettings::galleryDir},
    {"facebook_app_id", &GameSettings::facebookAppId}, {"share_url", &GameSettings::shareUrl},
    {"encrypt_key", &GameSettings::encryptKey},        {"analytics_file", &GameSettings::analyticsFile},
    {"ca_file", &GameSettings::caFile},
};

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Files the game keeps in the data folder, which the analytics log must never be appended to.
const char* const kKeptFiles[] = {"prefs.json", "leaderboard.json", "screenShot.png", "prefs.unreadable.json",
                                  "leaderboard.unreadable.json", "prefs.json.bad", "leaderboard.json.bad"};

bool AnalyticsFileOk(const std::string& value, std::string& error) {
    std::filesystem::path p(value);
    bool bad = value.empty() || p.is_absolute() || value.front() == '/' || value.find('\\') != std::string::npos;
    for (auto& part : p) {
        if (part == ".." || part == ".") bad = true;
    }
    if (!bad && (value.back() == '/')) bad = true;
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F) bad = true;
    }
    for (const char* kept : kKeptFiles) {
        if (p.lexically_normal() == kept) bad = true;
    }
    if (bad) error = "settings: \"analytics_file\" must be a file name inside the data folder (relative, no \"..\", "
                     "not one of the game's own files): " + value;
    return !bad;
}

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
    if (std::string bad = s.AccountError(); !bad.empty()) {
        error = "settings: " + bad;
        return std::nullopt;
    }
    if (s.encryptKey.empty()) {
        error = "settings: \"encrypt_key\" must not be empty";
        return std::nullopt;
    }
    if (!s.contentServer.empty()) {
        auto base = ContentBase(s.contentServer, error);
        if (!base) return std::nullopt;
        s.contentServer = *base;
    }
    if (!AnalyticsFileOk(s.analyticsFile, error)) return std::nullopt;
    if (!s.caFile.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(s.caFile, ec)) {
            error = "settings: \"ca_file\" names no readable file: " + s.caFile;
            return std::nullopt;
        }
        s.caFile = std::filesystem::absolute(s.caFile, ec).string();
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

std::optional<std::string> GameSettings::ContentBase(const std::string& value, std::string& error) {
    auto refuse = [&](const std::string& why) {
        error = "settings: \"content_server\" " + why + " (expected https://HOST[:PORT]): " + value;
        return std::nullopt;
    };
    std::string rest = value;
    if (auto scheme = rest.find("://"); scheme != std::string::npos) {
        std::string name = rest.substr(0, scheme);
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == "http") return refuse("must use https: the game only talks to its content host over TLS");
        if (name != "https") return refuse("must be an https:// address");
        rest = rest.substr(scheme + 3);
    }
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty()) return refuse("names no host");
    if (rest.find_first_of("/?#") != std::string::npos) return refuse("must not hold a path, query or fragment");
    if (rest.find('@') != std::string::npos) return refuse("must not hold user information");
    std::string host = rest, port;
    if (auto colon = rest.rfind(':'); colon != std::string::npos && rest.front() != '[') {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    } else if (rest.front() == '[') { // [IPv6]:PORT
        auto close = rest.find(']');
        if (close == std::string::npos) return refuse("has a malformed host");
        host = rest.substr(0, close + 1);
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') return refuse("has a malformed host");
            port = rest.substr(close + 2);
        }
    }
    bool hostOk = !host.empty();
    if (hostOk && host.front() == '[') {
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') hostOk = false;
    } else {
        for (char c : host)
            if (!IsHostChar(c)) hostOk = false;
        if (hostOk && (host.front() == '.' || host.front() == '-')) hostOk = false;
    }
    if (!hostOk) return refuse("has a malformed host");
    if (rest.find(':') != std::string::npos && host.front() != '[' && port.empty()) return refuse("has an empty port");
    if (!port.empty()) {
        bool digits = port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) return refuse("has a port outside 1..65535");
    }
    return "https://" + host + (port.empty() ? std::string() : ":" + port);
}
