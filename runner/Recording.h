#pragma once
// Recorded rounds: `--record FILE` writes what a run was given (its seed, screen, language, bot,
// script, the saved data it started from, every frame's time and every event the window's pump
// handed to the game), and `--replay FILE` plays that back headless, frame for frame, so the
// replay's trace equals the recorded one (see README "Recorded rounds" for the format and for the
// few fields that are measurements of the process rather than of the game).
//
// The file is JSON lines. The first line is the header, then one line per frame ({"dt": S}) each
// followed by the window events of that frame ({"in": KIND, ...}), and at most one last
// {"stop": "signal"} when the run was asked to end between frames. Only complete lines count: the
// cut-off last line of a killed run is ignored and the frames before it are replayed.
#include "engine/core/App.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct GameSettings;
namespace engine {
class Window;
}

constexpr int kRecordingVersion = 1;
// Record files are outside input: larger ones are refused.
constexpr std::size_t kMaxRecordingBytes = 64u << 20;
// Saved files carried in a header: each at most this large, all together at most kMaxSnapshotBytes.
constexpr std::size_t kMaxSnapshotFileBytes = 4u << 20;
constexpr std::size_t kMaxSnapshotBytes = 16u << 20;

struct RecordingHeader {
    std::uint32_t seed = 1;
    int screenW = 640, screenH = 1136;
    std::string lang;                 // the language the run used, as --lang takes it
    bool autoplay = false;
    float autoplayAccuracy = 0.9f;
    bool autoplayRandom = false;
    std::optional<nlohmann::json> script; // the --input script, as given
    std::string settingsDigest;       // SHA-256 of the settings in force (never the settings themselves)
    std::string dataDir;              // where the recorded run kept its data (for messages)
    std::map<std::string, std::string> data; // saved files at the start: name -> bytes
};

// One event of the window's pump, in the form the window reads it.
struct RecordedEvent {
    SDL_Event event{};
};

struct RecordedFrame {
    float dt = 0;
    std::vector<RecordedEvent> events;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    bool stopAtEnd = false; // the run was asked to end (a signal) after its last frame
    bool cutShort = false;  // the last line was incomplete (a killed run) and was left out
};

struct RecordingError {
    std::string message;
};

std::variant<Recording, RecordingError> ParseRecording(const std::string& text);
// Reads and parses FILE, refusing what is missing, not a regular file or too large.
std::variant<Recording, RecordingError> ReadRecording(const std::string& path);

// The header's form of the settings: a digest that tells whether a replay runs under the same
// settings without writing keys into the file.
std::string SettingsDigest(const GameSettings& settings);
// The language code (as --lang takes it) naming the language the game uses now.
std::string CurrentLanguageCode();
// The saved files of `folder` that the game reads at start (preferences, leaderboard, cached
// pictures; `analyticsFile` of the settings is never one), within the snapshot caps; files beyond
// them are left out with a warning.
std::map<std::string, std::string> SnapshotDataFolder(const std::string& folder, const std::string& analyticsFile);

// Streams a recording to its file: the header at once, then each frame's line and events, flushed
// every frame, so a killed run leaves a readable prefix.
class RecordingWriter {
public:
    RecordingWriter() = default;
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Creates (or empties) FILE, which must be a regular file or new, and writes the header.
    // False with `error` set when it cannot.
    bool Open(const std::string& path, const RecordingHeader& header, std::string& error);
    void Frame(float dt);
    // Events the window's pump does not act on are not written.
    void Event(const SDL_Event& event);
    void Stop();
    // Flushes and syncs the file (also done by the destructor).
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

private:
    void WriteLine(const nlohmann::json& line);
    void WriteLine(std::string text);
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
};

// The replay's input: each frame's recorded events handed to a window of the dummy video driver,
// which turns them into touches, keys, pauses and quits exactly as the recorded window did.
class ReplayPump : public engine::System {
public:
    ReplayPump(engine::Window& window, const Recording& recording) : m_window(window), m_recording(recording) {}
    void BeforeFrame() override;

private:
    engine::Window& m_window;
    const Recording& m_recording;
};
