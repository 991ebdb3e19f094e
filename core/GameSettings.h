#pragma once
// Account identifiers and hosts, read at start-up from a JSON settings file; every key is optional
// and falls back to the compiled-in default. The runner keeps them for the run (OwnedServices)
// and hands them to the game by const reference.
#include "core/EncryptPlayerPrefs.h"

#include <optional>
#include <string>

struct GameSettings {
    std::string contentServer;        // the content host, https://HOST[:PORT] or HOST[:PORT]; empty = bundled sample content
    std::string applicationId = "com.pemblequist.zibbostack";
    std::string leaderboardId = "CgkI7rXk3ZoQEAIQAQ";
    // Ad accounts, in the forms the networks publish: application and ad units of the main
    // network, the seven-digit game of the video network.
    std::string adAppId = "ca-app-pub-0000000000000000~0000000000";
    std::string interstitialAdId = "ca-app-pub-0000000000000000/0000000001";
    std::string rewardedAdId = "ca-app-pub-0000000000000000/0000000002";
    std::string videoAdsId = "1000000";
    std::string facebookAppId = "1000000000000000";             // 16 digits
    std::string shareUrl = "https://zibbostack.example.com";   // scheme and host only
    std::string galleryDir;                                     // empty: the pictures folder of the desktop
    std::string encryptKey{EncryptPlayerPrefs::DEFAULT_ENCRYPT_KEY}; // the preference cipher's text key
    std::string analyticsFile = "analytics.jsonl"; // relative to the data folder, inside it
    std::string caFile;               // an extra trusted certificate (PEM) for the web client; empty = none

    // Reads `path`; a missing file, malformed JSON or a key of the wrong type gives an error text.
    static std::optional<GameSettings> Load(const std::string& path, std::string& error);
    // The configuration folder's settings.json when present, else the defaults.
    static GameSettings LoadDefaultLocation();
    // What is wrong with the account identifiers and the share address, or "" when all are of
    // their published forms.
    std::string AccountError() const;

    // The content host's base address "https://HOST[:PORT]" (no trailing "/") of a
    // `content_server` value: "https://HOST[:PORT]" with at most a trailing "/", or a bare
    // "HOST[:PORT]". Anything else (http://, another scheme, a path, a query, user info, a bad
    // host or port) gives an error text.
    static std::optional<std::string> ContentBase(const std::string& value, std::string& error);
    // The folder of the bundled sample content, as installed with the assets.
    static constexpr const char* SAMPLE_CONTENT_FOLDER = "data/content/cdn/html5-common/";
};
