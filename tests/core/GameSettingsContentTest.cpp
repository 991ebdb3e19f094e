// The content host, the extra trusted certificate and the analytics file as settings: what is
// accepted, what is refused (start-up then ends with exit code 2), and the addresses the game
// fetches from.
#include "core/Config.h"
#include "core/GameSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

// The name is fixed for the process, so each call replaces the file written by the one before.
// Removing it is up to the caller.
std::filesystem::path WriteSettings(const std::string& json) {
    auto path =
        std::filesystem::temp_directory_path() / ("zibbo-settings-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << json;
    return path;
}

// The file is already gone when this returns; the result holds the values themselves. On a refusal
// it is empty and `error` says why.
std::optional<GameSettings> Load(const std::string& key, const std::string& value, std::string& error) {
    auto path = WriteSettings(nlohmann::json{{key, value}}.dump());
    auto s = GameSettings::Load(path.string(), error);
    std::filesystem::remove(path);
    return s;
}

} // namespace

TEST(GameSettingsContent, ContentServerIsAnHttpsHostWithoutPath) {
    struct Case {
        std::string value;
        std::optional<std::string> base; // absent: refused
    } cases[] = {
        {"https://content.example.com", "https://content.example.com"},
        {"https://content.example.com/", "https://content.example.com"},
        {"HTTPS://cdn.example.org:8443", "https://cdn.example.org:8443"},
        {"content.example.com", "https://content.example.com"},
        {"127.0.0.1:4443", "https://127.0.0.1:4443"},
        {"https://[::1]:4443", "https://[::1]:4443"},
        {"http://content.example.com", std::nullopt},
        {"file:///etc", std::nullopt},
        {"ftp://content.example.com", std::nullopt},
        {"https://content.example.com/cdn", std::nullopt},
        {"content.example.com/cdn/html5-common/", std::nullopt},
        {"https://content.example.com?x=1", std::nullopt},
        {"https://user@content.example.com", std::nullopt},
        {"https://", std::nullopt},
        {"https://host:0", std::nullopt},
        {"https://host:70000", std::nullopt},
        {"https://host:", std::nullopt},
        {"https://ho st", std::nullopt},
        {"https://host\n.example.com", std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::string error;
        auto s = Load("content_server", c.value, error);
        if (c.base) {
            ASSERT_TRUE(s) << error;
            // The stored form matters because Config appends its path directly to it; a slash left
            // at the end would be doubled.
            EXPECT_EQ(s->contentServer, *c.base);
        } else {
            EXPECT_FALSE(s);
            EXPECT_NE(error.find("content_server"), std::string::npos) << error;
        }
    }
    std::string error;
    // The refused value contains only "http:", so finding "https" proves that the message names
    // the scheme wanted and does not merely echo the input.
    Load("content_server", "http://content.example.com", error);
    EXPECT_NE(error.find("https"), std::string::npos) << error;
}

TEST(GameSettingsContent, AddressesComeFromTheHostOrFromTheInstalledSampleContent) {
    GameSettings s;
    // Set directly, without the loader, so it is given in the form the loader would store.
    s.contentServer = "https://content.example.com:8443";
    const Config hosted = Config::FromSettings(s, "/opt/zibbo");
    EXPECT_EQ(hosted.SERVER_ADDRESS, "https://content.example.com:8443/cdn/html5-common/");
    EXPECT_EQ(hosted.OURGAME_ADDRESS, "https://content.example.com:8443/cdn/html5-common/ourgames.json");
    EXPECT_EQ(hosted.GAME_BANNER_ADDRESS,
              "https://content.example.com:8443/cdn/html5-common/GameBanner.json");

    // Without a host: the sample content installed with the assets.
    const Config local = Config::FromSettings(GameSettings{}, "/opt/Zibbo Stack/자산");
    // The folder becomes a file address, so what a URL cannot hold is percent-encoded byte by byte
    // in UTF-8: the space turns into %20 and each of the two Korean letters into three bytes, the
    // first into %EC%9E%90. The slashes stay as separators.
    EXPECT_EQ(local.SERVER_ADDRESS,
              "file:///opt/Zibbo%20Stack/%EC%9E%90%EC%82%B0/data/content/cdn/html5-common/");
    // Both lists hang on the base address, so the sample content needs the same folder layout as a
    // host.
    EXPECT_EQ(local.OURGAME_ADDRESS, local.SERVER_ADDRESS + "ourgames.json");
    EXPECT_EQ(local.GAME_BANNER_ADDRESS, local.SERVER_ADDRESS + "GameBanner.json");
    // The ids do not depend on where the content comes from; they are taken over from the settings
    // as they are.
    EXPECT_EQ(local.LEADERBOARD_STRING, GameSettings{}.leaderboardId);
    EXPECT_EQ(local.APPLICATION_ID, GameSettings{}.applicationId);
}

TEST(GameSettingsContent, CaFileMustExist) { // the web client made with it: OwnedServicesTest
    std::string error;
    // A path that leads nowhere is refused while the settings load, not at the first web request.
    EXPECT_FALSE(Load("ca_file", "/no/such/cert.pem", error));
    EXPECT_NE(error.find("ca_file"), std::string::npos);
    auto cert = WriteSettings("-----BEGIN CERTIFICATE-----\n");
    auto s = Load("ca_file", cert.string(), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->caFile, cert.string());
    std::filesystem::remove(cert);
}

TEST(GameSettingsContent, AnalyticsFileStaysInsideTheDataFolder) {
    // A subfolder is allowed as long as the path stays relative and climbs nowhere.
    for (std::string ok : {"analytics.jsonl", "logs/events.jsonl"}) {
        std::string error;
        auto s = Load("analytics_file", ok, error);
        ASSERT_TRUE(s) << ok << ": " << error;
        EXPECT_EQ(Config::FromSettings(*s, "assets").ANALYTICS_FILE,
                  ok); // a name the picture cache never takes
    }
    // Outside the folder, or a name the game gives its own files: the saved data and their side
    // files, the temporary files removed at every start, hidden names, cached pictures.
    for (std::string bad : {"", "/tmp/a.jsonl", "../a.jsonl", "logs/../../a.jsonl", "./a", "logs/", "a\\b",
                            "prefs.json", "leaderboard.json", "screenShot.png", "a\nb", "prefs.json.bad",
                            "Leaderboard.json.bad.2", "analytics.jsonl.tmp.Ab12Cd", ".cache-12-3.tmp", ".hidden",
                            "logs/.events", "screenShot.png.part", "moon.png", "logs/moon.JPG", "prefs.json/a"}) {
        // Some rows guard less obvious rules: "logs/../../a.jsonl" enters a folder and still
        // climbs out, "Leaderboard.json.bad.2" and "logs/moon.JPG" show that capitals do not get
        // round a reserved name, "logs/.events" that hidden names are refused in subfolders too,
        // and "prefs.json/a" would need a folder where the game keeps a file.
        std::string error;
        EXPECT_FALSE(Load("analytics_file", bad, error)) << bad;
        EXPECT_NE(error.find("analytics_file"), std::string::npos) << error;
    }
    // Leaving the setting out is no error: the default name is used, one that also passes the
    // loader, as the first accepted row shows.
    EXPECT_EQ(Config::FromSettings(GameSettings{}, "assets").ANALYTICS_FILE, "analytics.jsonl");
}
