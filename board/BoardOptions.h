#pragma once
// The board server's command line.
#include "BoardTime.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace board {

struct BoardOptions {
    std::string dataDir;     // --data DIR: SQLite in DIR
    std::string databaseUri; // --database postgresql://...
    std::string listenHost = "127.0.0.1";
    int listenPort = 8787;   // 0: any free port (printed)
    std::string tlsCert, tlsKey;
    std::string secretFile;
    std::vector<std::string> allowOrigins;
    std::map<std::string, std::vector<std::string>> replayers; // version -> argv
    std::size_t replaySlots = 0;  // --replayers N; 0: the number of cores
    double replayCpuSeconds = 60;
    std::uint64_t replayMemoryMiB = 1024;
    double replayWallSeconds = 120;
    std::string defaultBoard = "CgkI7rXk3ZoQEAIQAQ";
    std::size_t threads = 64;
    std::size_t dbConnections = 16;
    std::size_t seedBatch = 8;
    double seedHours = 24;
    double addressPerMinute = 600;
    double tokenPerMinute = 60;
    double signupsPerHour = 30;
    std::optional<Millis> clock;
    bool quiet = false;
    bool help = false;
};

// Reads argv; on a bad command line returns no value and sets `error` to one line naming the
// option and the fault.
std::optional<BoardOptions> ParseBoardOptions(int argc, char** argv, std::string& error);
const char* BoardUsage();

} // namespace board
