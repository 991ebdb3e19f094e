#pragma once
// Account identifiers and hosts, read at start-up from a JSON settings file; every key is optional
// and falls back to the compiled-in default. Applying them fills Config and the preference cipher.
#include "core/EncryptPlayerPrefs.h"

#include <optional>
#include <string>

struct GameSettings {
    std::string contentServer;        // the content host, https://HOST[:PORT] or HOST[:PORT]; empty = bundled sample content
    std::string applicationId = "com.pemblequist.zibbostack";
    std::string leaderboardId = "CgkI7rXk3ZoQEAIQAQ";
    std::string interstitialAdId = "house-interstitial";
    std::string bannerAdId = "house-banner";
    std::string rewardedAdId = "house-rewarded";
    std::string facebookAppId = "000000000000000";
    std::string shareUrl = "https://play.google.com/store/apps/details?id=com.pemblequist.zibbostack";
    std::string encryptKey{EncryptPlayerPrefs::DEFAULT_ENCRYPT_KEY}; // the preference cipher's text key
    std::string analyticsFile = "analytics.jsonl"; // relative to the data folder, inside it
    std::string caFile;               // an extra trusted certificate (PEM) for the web client; empty = none

    // Reads `path`; a missing file, malformed JSON or a key of the wrong type gives an error text.
    static std::optional<GameSettings> Load(const std::string& path, std::string& error);
    // The configuration folder's settings.json when present, else the defaults.
    static GameSettings LoadDefaultLocation();
    // Fills Config's content addresses, the web client's and the analytics SDK's settings and
    // the cipher key. Call after the data and asset folders are set.
    void Apply() const;

    // The content host's base address "https://HOST[:PORT]" (no trailing "/") of a
    // `content_server` value: "https://HOST[:PORT]" with at most a trailing "/", or a bare
    // "HOST[:PORT]". Anything else (http://, another scheme, a path, a query, user info, a bad
    // host or port) gives an error text.
    static std::optional<std::string> ContentBase(const std::string& value, std::string& error);
    // The folder of the bundled sample content, as installed with the assets.
    static constexpr const char* SAMPLE_CONTENT_FOLDER = "data/content/cdn/html5-common/";
};
