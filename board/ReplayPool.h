#pragma once
// Plays round records again in child processes: one replayer command per simulation version,
// at most `slots` replays at once, each under limits of CPU time, address space and wall time.
// A replayer gets the record file's path as its last argument and prints one line
// {"version": TEXT, "score": N} and exits 0, or exits 2 when the record is bad.
// Replay may be called from any thread; it blocks for the replay's length.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace board {

struct ReplayLimits {
    double cpuSeconds = 60;
    std::uint64_t memoryBytes = 1024ull << 20; // 0: no limit
    double wallSeconds = 120;
};

struct ReplayOutcome {
    enum class Kind {
        Scored,    // the replayer answered; `score` is the replayed score
        Busy,      // every slot is taken
        BadRecord, // the replayer refused the record (exit code 2)
        Failed,    // crashed, ran out of memory, printed something else, another version...
        TimedOut,  // past its CPU or wall time
    };
    Kind kind = Kind::Failed;
    std::int64_t score = 0;
    std::string detail; // for the log: what the replayer did
    double seconds = 0;
};

class ReplayPool {
public:
    // `commands` maps a simulation version to its argv (an absolute program path first).
    // Record files are written into `workDir`, which must exist and be private to the board.
    ReplayPool(std::map<std::string, std::vector<std::string>> commands, std::size_t slots, ReplayLimits limits,
               std::filesystem::path workDir);

    bool Knows(const std::string& version) const { return m_commands.count(version) != 0; }
    ReplayOutcome Replay(const std::string& version, const std::string& recordJson);
    // Seconds a client should wait after a Busy answer: the recent length of a replay, at least 1.
    int RetryAfterSeconds() const;
    std::size_t slots() const { return m_slots; }

private:
    ReplayOutcome Run(const std::vector<std::string>& argv, const std::filesystem::path& recordFile,
                      const std::string& version);

    std::map<std::string, std::vector<std::string>> m_commands;
    std::size_t m_slots;
    ReplayLimits m_limits;
    std::filesystem::path m_workDir;
    std::atomic<std::size_t> m_busy{0};
    std::atomic<std::uint64_t> m_counter{0};
    mutable std::mutex m_mutex;
    double m_recentSeconds = 1;
};

// Splits a replayer command on spaces and finds its program on PATH when it names no folder.
// Empty when the program is not an executable file.
std::vector<std::string> ParseReplayerCommand(const std::string& command);

} // namespace board
