// The ad accounts, the Facebook application and the share address as settings: the defaults are
// of the networks' published forms, other forms are refused (start-up then ends with exit code
// 2), and the managers that use them are made with them.
#include "core/GameSettings.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "fakes/HttpClientFake.h"
#include "fakes/AdNetworkFake.h"
#include "engine/sdk/AdNetworkHouse.h"
#include "fakes/SharePluginFake.h"
#include "screens/ShareUI.h"
#include "services/AdNetworkManager.h"
#include "services/ShareManager.h"
#include "services/VideoAdManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Runs one value through the real loader by way of a settings file holding just that key, so a
// refusal can be put down to that value. The process id in the file name keeps test programs
// running side by side apart.
std::optional<GameSettings> Load(const std::string& key, const std::string& value, std::string& error) {
    auto path =
        std::filesystem::temp_directory_path() / ("zibbo-accounts-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the loader reads a
    // complete file.
    std::ofstream(path) << nlohmann::json{{key, value}}.dump();
    auto s = GameSettings::Load(path.string(), error);
    std::filesystem::remove(path);
    return s;
}

} // namespace

TEST(GameSettingsAccounts, DefaultsAreOfThePublishedFormsAndOthersAreRefused) {
    // Checked apart from the table, since these defaults are what a player without any settings
    // gets.
    EXPECT_EQ(GameSettings{}.AccountError(), "");
    // Many refused rows differ from an accepted one in a single point: "/" where the application
    // id needs "~", 15 digits for 16 in facebook_app_id, six for seven in video_ads_id, port 99999
    // above the highest possible 65535. A new rule is best added as such a pair.
    struct Case {
        const char* key;
        const char* value;
        bool accepted;
    } cases[] = {
        {"ad_app_id", "ca-app-pub-1234567890123456~1234567890", true},
        {"ad_app_id", "ca-app-pub-1234567890123456/1234567890", false},
        {"interstitial_ad_id", "ca-app-pub-1234567890123456/1234567890", true},
        {"interstitial_ad_id", "house-interstitial", false},
        {"rewarded_ad_id", "ca-app-pub-123456789012345/1234567890", false},
        {"video_ads_id", "7654321", true},
        {"video_ads_id", "765432", false},
        {"video_ads_id", "76543a1", false},
        {"facebook_app_id", "1234567890123456", true},
        {"facebook_app_id", "123456789012345", false},
        {"share_url", "https://zibbo.example.org", true},
        {"share_url", "http://zibbo.example.org:8080/", true},
        {"share_url", "https://zibbo.example.org/play?id=1", false},
        {"share_url", "javascript:alert(1)", false},
        {"share_url", "zibbo.example.org", false},
        {"share_url", "https://[::1]:8443", true},
        {"share_url", "http://[::1]", true},
        {"share_url", "https://zibbo.example.org:99999", false},
        {"share_url", "https://zibbo.example.org:0", false},
        {"share_url", "https://user@zibbo.example.org", false},
        {"share_url", "https://[::1", false},
        {"gallery_dir", "/tmp/pictures", true},
    };
    for (const Case& c : cases) {
        std::string error;
        auto s = Load(c.key, c.value, error);
        EXPECT_EQ(s.has_value(), c.accepted) << c.key << " = " << c.value;
        if (!c.accepted) {
            // The message has to name the key, or the user could not tell which setting stopped
            // the start.
            EXPECT_NE(error.find(c.key), std::string::npos) << error;
        }
    }
}

TEST(GameSettingsAccounts, TheManagersAreMadeWithThem) {
    GameSettings s;
    // Every account gets digits of its own, so two ids swapped on their way into a manager would
    // show; the interstitial and rewarded ids differ only after the slash.
    s.adAppId = "ca-app-pub-1111111111111111~2222222222";
    s.interstitialAdId = "ca-app-pub-1111111111111111/3333333333";
    s.rewardedAdId = "ca-app-pub-1111111111111111/4444444444";
    s.videoAdsId = "5555555";
    s.facebookAppId = "6666666666666666";
    s.shareUrl = "https://share.example.com";
    engine::App app;
    engine::AdNetworkFake ads;
    engine::HttpClientFake http;
    engine::VideoAdNetworkHouse videos(http, {});
    engine::SharePluginFake plugin;
    auto& object = engine::GameObject::Create("Managers");
    auto& adManager = object.AddComponent<AdNetworkManager>(s, ads);
    EXPECT_EQ(adManager.APP_ID, s.adAppId);
    EXPECT_EQ(adManager.INTERSTITIAL_ID, s.interstitialAdId);
    EXPECT_EQ(adManager.REWARDED_ID, s.rewardedAdId);
    // The banner id is a constant of the class and does not follow the settings.
    EXPECT_STREQ(AdNetworkManager::BANNER_ID, "test banner id");
    adManager.Initialize();
    // Goes one step further than the field: Initialize must hand that same id on to the network.
    EXPECT_EQ(ads.appId, s.adAppId);
    // The video manager is only made here and never initialised, so just the id it copied is
    // checked.
    EXPECT_EQ(object.AddComponent<VideoAdManager>(s, videos).VIDEO_ADS_ID, s.videoAdsId);
    EXPECT_EQ(object.AddComponent<ShareManager>(s, plugin).FACEBOOK_ID, s.facebookAppId);
    const ShareUI share(s); // a scene would wire it before it wakes; this one is only made
    EXPECT_EQ(share.SHARE_URL, s.shareUrl);
}
