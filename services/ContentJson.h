#pragma once
// The content server's two documents, read into plain records. Keys are matched to field names
// exactly; unknown keys are ignored. A document that is not valid JSON, is not an object or lacks
// the `games` array is refused (no value), so callers treat it as a failed fetch. In an entry, a
// missing key or a value of another type reads as empty ("" or false), and an entry that is not
// an object is skipped.
#include <optional>
#include <string>
#include <vector>

// One game of ourgames.json (every value a JSON string).
struct OurgameJson {
    std::string name;
    std::string imagePath; // absolute URL, or relative to the document's folder; "" = no picture
    std::string description;
    std::string rewardCoin; // read, not used
    std::string landingPageURL;
    std::string iosBundleID; // read, not used
    std::string aosBundleID;
};

struct OurgameJsonArray {
    std::vector<OurgameJson> games;

    static std::optional<OurgameJsonArray> Parse(const std::string& text);
};

// One banner of GameBanner.json.
struct GameBannerJson {
    std::string name; // read, not used
    bool isActive = false;
    std::string imagePath; // relative to the content folder (the run's Config SERVER_ADDRESS)
    std::string landingPageURL;
    std::string iosBundleID; // read, not used
    std::string aosBundleID;
};

struct GameBannerJsonArray {
    std::vector<GameBannerJson> games;
    bool isActive = false;

    static std::optional<GameBannerJsonArray> Parse(const std::string& text);
};
