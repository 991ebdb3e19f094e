/*
 * Turns a JSON file from outside the program into checked settings. Load starts from the
 * compiled-in defaults, overwrites the members whose keys the file holds, and then checks the
 * merged result, so defaults pass through the same tests as file values. The first failing check
 * fills the error text and ends the load without a value. LoadDefaultLocation finds the file and
 * falls back to the defaults when it is absent or refused. The content host and the share address
 * share one host and port check, HostPortProblem.
 */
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

// Ties each JSON key to the member it fills. Load searches this table for every key of the file,
// so a new setting needs a row here or its key is reported as unknown and ignored.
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

// The cast to unsigned char matters: tolower is undefined for the negative values a plain char may
// have for bytes above 0x7F.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Why `rest` (what follows "scheme://", without a closing "/") is not HOST[:PORT] with a port of
// 1..65535, a host name or an address in brackets ("[::1]"); "" when it is.
std::string HostPortProblem(const std::string& rest) {
    if (rest.empty()) return "names no host";
    // Tested before the port is split off, so "HOST:80/x" is refused for its path and not for a
    // bad port.
    if (rest.find_first_of("/?#") != std::string::npos) return "must not hold a path, query or fragment";
    if (rest.find('@') != std::string::npos) return "must not hold user information";
    std::string host = rest, port;
    bool hasPort = false;
    if (rest.front() == '[') { // [IPv6]:PORT
        const auto close = rest.find(']');
        // A closing bracket at index 1 means "[]", an address with nothing in it.
        if (close == std::string::npos || close < 2) return "has a malformed host";
        host = rest.substr(0, close + 1);
        if (close + 1 < rest.size()) {
            // After the bracket only a port may follow. In "[::1]:443" the bracket closes at index
            // 4, the colon is at 5 and the port starts at 6.
            if (rest[close + 1] != ':') return "has a malformed host";
            port = rest.substr(close + 2);
            hasPort = true;
        }
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return "has a malformed host";
    } else {
        // Splits at the last colon. An IPv6 address without brackets leaves a colon in the host
        // part, which IsHostChar then refuses.
        if (const auto colon = rest.rfind(':'); colon != std::string::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
            hasPort = true;
        }
        if (host.empty() || host.front() == '.' || host.front() == '-' ||
            !std::all_of(host.begin(), host.end(), IsHostChar))
            return "has a malformed host";
    }
    if (hasPort) {
        if (port.empty()) return "has an empty port";
        // The limit of five characters keeps the number at 99999 or below, so std::stoi below
        // cannot throw; the empty port has already been refused above.
        const bool digits =
            port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) return "has a port outside 1..65535";
    }
    return {};
}

// Files the game keeps in the data folder, which the analytics log must never be appended to;
// their side files ("prefs.json.bad", "screenShot.png.tmp.Ab12Cd", ...) begin with the same name.
const char* const kKeptFiles[] = {"prefs.json", "leaderboard.json", "screenShot.png", "prefs.unreadable.json",
                                  "leaderboard.unreadable.json"};
// Names the picture cache may give a file.
const char* const kPictureExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp"};

// A name the game itself gives a file or a folder of the data folder: its own files and their
// side files, the temporary files of its writers (removed at every start), hidden names, and
// picture names (the picture cache's).
bool IsGamesOwnName(const std::string& part) {
    const std::string lower = Lower(part);
    for (const char* kept : kKeptFiles) {
        const std::string own = Lower(kept);
        // The added dot limits the match to side files: "prefs.json.bad" is caught, while
        // "prefs.jsonl" passes this test.
        if (lower == own || lower.starts_with(own + ".")) return true;
    }
    for (const char* ext : kPictureExtensions)
        if (lower.ends_with(ext)) return true;
    // front() needs a non-empty name; the caller tests for an empty part first.
    return part.front() == '.' || engine::Files::IsTemporaryName(part);
}

// Looks at each component of the path, so a reserved name is refused as a folder too, as in
// "prefs.json/log".
bool AnalyticsFileOk(const std::string& value, std::string& error) {
    std::filesystem::path p(value);
    bool bad = value.empty() || p.is_absolute() || value.front() == '/' || value.find('\\') != std::string::npos;
    for (auto& part : p) {
        if (part.empty() || part == ".." || part == "." || IsGamesOwnName(part.string())) bad = true;
    }
    if (!bad && (value.back() == '/')) bad = true;
    // Read as unsigned so that UTF-8 bytes above 0x7F do not turn negative and count as control
    // characters.
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F) bad = true;
    }
    if (bad) error = "settings: \"analytics_file\" must be a file name inside the data folder (relative, no \"..\", "
                     "not a name the game gives its own files): " + value;
    return !bad;
}

} // namespace

// Fills a local object, so a failed load hands out nothing half read; the error text is written
// only on failure.
std::optional<GameSettings> GameSettings::Load(const std::string& path, std::string& error) {
    // Outside input: a regular file of at most 1 MiB, nested at most 8 levels.
    const std::optional<std::string> text = engine::Files::ReadAll(path, 1u << 20);
    if (!text) {
        error = "cannot read the settings file " + path;
        return std::nullopt;
    }
    std::string problem;
    const std::optional<nlohmann::json> parsed = engine::JsonInput::Parse(*text, {1u << 20, 8}, problem);
    // A file can parse and still be refused, for example when it holds an array; the parser's
    // message is added only when parsing itself failed.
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
            // An empty text replaces the default too, which is why the encryption key is tested
            // for emptiness below.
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
    // Empty is a valid value here, but ContentBase would refuse it as naming no host, so it is
    // skipped. Other values are stored in their normalised form.
    if (!s.contentServer.empty()) {
        auto base = ContentBase(s.contentServer, error);
        if (!base) return std::nullopt;
        s.contentServer = *base;
    }
    if (!AnalyticsFileOk(s.analyticsFile, error)) return std::nullopt;
    if (!s.caFile.empty()) {
        std::error_code ec;
        // With an error code the call returns false on a file system error instead of throwing.
        if (!std::filesystem::is_regular_file(s.caFile, ec)) {
            error = "settings: \"ca_file\" names no readable file: " + s.caFile;
            return std::nullopt;
        }
        // Made absolute so that a later change of the working directory does not alter which file
        // is meant.
        s.caFile = std::filesystem::absolute(s.caFile, ec).string();
    }
    return s;
}

// XDG_CONFIG_HOME wins over HOME, and a variable set to an empty text counts as unset.
GameSettings GameSettings::LoadDefaultLocation() {
    std::filesystem::path dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) dir = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) dir = std::filesystem::path(home) / ".config";
    std::filesystem::path file = dir / "zibbo" / "settings.json";
    std::error_code ec;
    // Without either variable the path would be relative to the working directory, so it is not
    // tried. A missing file gives the defaults silently; one that Load refuses is logged.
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
    // The length test comes first and keeps the indexing in range. The prefix has 11 characters,
    // so the whole is 38 long, the separator sits at index 27 and the last ten digits start at 28.
    return text.size() == kPrefix.size() + 27 && text.starts_with(kPrefix) && text[kPrefix.size() + 16] == separator &&
           Digits(text.substr(kPrefix.size(), 16), 16) && Digits(text.substr(kPrefix.size() + 17), 10);
}

// http(s)://host[:port], optionally with a closing "/": nothing a post could carry beyond the host.
bool SchemeAndHost(const std::string& text) {
    // The number is the length of the scheme to skip; 0 stands for neither scheme.
    std::size_t start = text.starts_with("https://") ? 8 : text.starts_with("http://") ? 7 : 0;
    if (start == 0) return false;
    std::string host = text.substr(start);
    // Drops a single closing slash; a second one stays and is refused as a path.
    if (!host.empty() && host.back() == '/') host.pop_back();
    return HostPortProblem(host).empty();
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
        std::string name = Lower(rest.substr(0, scheme));
        if (name == "http") return refuse("must use https: the game only talks to its content host over TLS");
        if (name != "https") return refuse("must be an https:// address");
        rest = rest.substr(scheme + 3);
    }
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (std::string why = HostPortProblem(rest); !why.empty()) return refuse(why);
    return "https://" + rest;
}
