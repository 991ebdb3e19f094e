#pragma once
// Account identifiers and hosts, read at start-up from a JSON settings file; every key is optional
// and falls back to the compiled-in default. Applying them fills Config and the preference cipher.
#include "core/EncryptPlayerPrefs.h"

#include <optional>
#include <string>

struct GameSettings {
    std::string contentServer;        // base address of the content server; empty = bundled sample content
    std::string applicationId = "com.pemblequist.zibbostack";
    std::string leaderboardId = "CgkI7rXk3ZoQEAIQAQ";
    std::string interstitialAdId = "house-interstitial";
    std::string bannerAdId = "house-banner";
    std::string rewardedAdId = "house-rewarded";
    std::string facebookAppId = "000000000000000";
    std::string shareUrl = "https://play.google.com/store/apps/details?id=com.pemblequist.zibbostack";
    std::string encryptKey{EncryptPlayerPrefs::DEFAULT_ENCRYPT_KEY}; // the preference cipher's text key
    std::string analyticsFile = "analytics.jsonl";

    // Reads `path`; a missing file, malformed JSON or a key of the wrong type gives an error text.
    static std::optional<GameSettings> Load(const std::string& path, std::string& error);
    // The configuration folder's settings.json when present, else the defaults.
    static GameSettings LoadDefaultLocation();
    void Apply() const;
};
