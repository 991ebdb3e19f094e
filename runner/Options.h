#pragma once
// Command-line options of the zibbo executable (window or headless).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct Options {
    bool headless = false;
    bool render = false;   // draw frames in headless mode (software renderer), so screenshots are real
    bool autoplay = false; // a bot plays round after round
    float autoplayAccuracy = 0.9f; // 0..1: how well the bot times its taps
    bool autoplayRandom = false;   // --autoplay=random: the bot taps at random moments instead
    std::string dataDir;   // persistent data folder; empty = the platform's
    std::string settingsFile;
    std::string inputFile;
    std::string traceFile;
    std::string recordFile; // --record: write the seed, frame times and window input here
    std::string replayFile; // --replay: play a recorded run headless
    std::string roundRecordFile; // --round-record: append every finished round's record here
    std::string verifyRoundFile; // --verify-round: play this round record and print its score
    bool simulationVersion = false; // --simulation-version: print this build's and stop
    bool realtime = false;   // headless frames keep to the wall clock (the frame time stays fixed)
    std::string lang;      // system language override (en, ko, ja, zh-Hant, zh-Hans, de, ...)
    std::string assetDir;  // empty = "assets" next to the executable
    std::optional<std::uint32_t> seed;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    int screenW = 640, screenH = 1136;
    bool screenGiven = false;
    float dt = 1.0f / 60.0f;
    bool help = false;
};

struct OptionsError {
    std::string message;
};

// Parses argv[1..]; an unknown option or a malformed value gives an error that names it.
std::variant<Options, OptionsError> ParseOptions(const std::vector<std::string>& args);
std::string UsageText();
