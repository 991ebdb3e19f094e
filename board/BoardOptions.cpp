/*
 * Turns the argument vector into a BoardOptions or one line of error text. ParseBoardOptions walks
 * the arguments once, hands values of a fixed form to small parsers that must consume the whole
 * text, and stops at the first fault. Rules that span several options are checked after the walk,
 * so options may come in any order. The parsers keep no state between calls.
 */
#include "BoardOptions.h"

#include "Names.h"
#include "ReplayPool.h"
#include "RoundRecord.h"

#include <charconv>
#include <cmath>

namespace board {
namespace {

// Both bounds are inclusive, and `out` changes only on success. std::from_chars skips no leading
// spaces, and comparing `end` with the end of the text refuses trailing characters, so "60s" and
// "" both fail.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // std::from_chars also reads "nan" and "inf". NaN compares false with both bounds and would
    // slip past them, so std::isfinite has to be tested as well.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Like ParseNumber, for whole numbers: "1.5" fails because reading stops at the dot, "-1" because
// the type is unsigned, and a value beyond 64 bits because std::from_chars reports it as out of
// range.
bool ParseCount(const std::string& text, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// `host` may already be overwritten when this returns false, so a caller has to discard it, as
// ParseBoardOptions does with its whole result. `port` is set last, on success only.
bool ParseListen(const std::string& text, std::string& host, int& port) {
    std::string portText;
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find(']');
        // For "[::1]:8787" `close` is 4: the host is the 3 characters from index 1, "::1", and the
        // port text starts at index 6.
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        // First and last colon must be the same one, so a bare "::1" is refused instead of being
        // split at its last colon.
        if (colon == std::string::npos || text.find(':') != colon) return false;
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    std::uint64_t p = 0;
    if (host.empty() || !ParseCount(portText, 0, 65535, p)) return false;
    // A colon can reach this loop only from the bracketed form, since the other branch has split
    // at its single colon.
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':')) return false;
    port = static_cast<int>(p);
    return true;
}

// scheme://host[:port], nothing after: the form a browser sends in its Origin header.
bool IsOrigin(const std::string& text) {
    std::string rest;
    if (text.rfind("https://", 0) == 0) {
        rest = text.substr(8);
    } else if (text.rfind("http://", 0) == 0) {
        rest = text.substr(7);
    } else {
        return false;
    }
    if (rest.empty()) return false;
    for (char c : rest)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']'))
            return false;
    return true;
}

} // namespace

// The defaults printed here repeat the initial values in BoardOptions by hand; a change to one has
// to be made in the other.
const char* BoardUsage() {
    return "usage: zibbo-board (--data DIR | --database postgresql://...) [options]\n"
           "  --listen HOST:PORT        address to serve HTTPS on (default 127.0.0.1:8787; port 0: any free port)\n"
           "  --tls-cert FILE --tls-key FILE\n"
           "                            the certificate and key (default with --data: a self-signed\n"
           "                            certificate for the listen address, made in DIR; required with --database)\n"
           "  --secret-file FILE        key of the daily seeds, made (mode 0600) when absent\n"
           "                            (default with --data: DIR/secret; required with --database)\n"
           "  --replayer VERSION=COMMAND  replays records of that simulation version (repeatable)\n"
           "  --replayers N             replays at once (default: the number of cores)\n"
           "  --replay-cpu S            CPU seconds a replay may use (default 60)\n"
           "  --replay-memory MIB       address space of a replay in MiB (default 1024; 0: no limit)\n"
           "  --replay-wall S           wall-clock seconds a replay may take (default 120)\n"
           "  --allow-origin ORIGIN     answer cross-origin requests of this web page origin (repeatable)\n"
           "  --board ID                leaderboard of GET /v1/daily without ?board= (default CgkI7rXk3ZoQEAIQAQ)\n"
           "  --seed-batch N            seeds a player holds at once (default 8)\n"
           "  --seed-hours H            hours an issued seed stays good (default 24)\n"
           "  --address-rate N          requests a minute from one address (default 600; 0: no limit)\n"
           "  --token-rate N            requests a minute with one token (default 60; 0: no limit)\n"
           "  --signup-rate N           sign-ins an hour from one address (default 30; 0: no limit)\n"
           "  --threads N               connections served at once (default 64)\n"
           "  --db-connections N        database connections (default 16)\n"
           "  --clock YYYY-MM-DDTHH:MM:SSZ  start the board's clock at this UTC time (tests, demonstrations)\n"
           "  --quiet                   no line for each accepted or refused round\n";
}

std::optional<BoardOptions> ParseBoardOptions(int argc, char** argv, std::string& error) {
    BoardOptions o;
    auto fail = [&](const std::string& what) {
        error = what;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Help returns at once: later arguments are not read and the checks at the end are
            // skipped, so a caller has to look at `help` before using the other fields.
            o.help = true;
            return o;
        }
        if (arg == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (i + 1 >= argc) return fail(arg.rfind("--", 0) == 0 ? arg + " needs a value" : "unknown argument " + arg);
        // `++i` consumes the value, so the loop does not see it as an option. When an option is
        // repeated the later value wins, except that --allow-origin and --replayer collect theirs.
        const std::string value = argv[++i];
        double number = 0;
        std::uint64_t count = 0;
        if (arg == "--data") {
            if (value.empty()) return fail("--data needs a folder");
            o.dataDir = value;
        } else if (arg == "--database") {
            if (value.rfind("postgresql://", 0) != 0 && value.rfind("postgres://", 0) != 0)
                return fail("--database takes a postgresql:// address");
            o.databaseUri = value;
        } else if (arg == "--listen") {
            if (!ParseListen(value, o.listenHost, o.listenPort))
                return fail("--listen takes HOST:PORT (for example 127.0.0.1:8787 or [::1]:8787), not " + value);
        } else if (arg == "--tls-cert") {
            o.tlsCert = value;
        } else if (arg == "--tls-key") {
            o.tlsKey = value;
        } else if (arg == "--secret-file") {
            if (value.empty()) return fail("--secret-file needs a file");
            o.secretFile = value;
        } else if (arg == "--allow-origin") {
            if (!IsOrigin(value)) return fail("--allow-origin takes an origin such as https://example.com:8080, not " + value);
            o.allowOrigins.push_back(value);
        } else if (arg == "--replayer") {
            // Only the first '=' splits, so the command may hold more of them: "V=run --mode=fast"
            // gives the version "V" and the command "run --mode=fast".
            const auto eq = value.find('=');
            if (eq == std::string::npos) return fail("--replayer takes VERSION=COMMAND");
            const std::string version = value.substr(0, eq);
            if (!IsValidVersion(version)) return fail("--replayer: \"" + version + "\" is not a simulation version");
            if (o.replayers.count(version)) return fail("--replayer: the version " + version + " is given twice");
            std::vector<std::string> command = ParseReplayerCommand(value.substr(eq + 1));
            if (command.empty())
                return fail("--replayer " + version + ": \"" + value.substr(eq + 1) + "\" does not name an executable program");
            o.replayers[version] = std::move(command);
        } else if (arg == "--replayers") {
            // Zero is refused because 0 in `replaySlots` stands for the number of cores, which is
            // had by leaving the option out.
            if (!ParseCount(value, 1, 1024, count)) return fail("--replayers takes a count from 1 to 1024");
            o.replaySlots = count;
        } else if (arg == "--replay-cpu") {
            if (!ParseNumber(value, 1, 3600, number)) return fail("--replay-cpu takes seconds from 1 to 3600");
            o.replayCpuSeconds = number;
        } else if (arg == "--replay-memory") {
            // Two ranges in one test: 0 passes as no limit, 1 to 15 are refused, and 16 to 1048576
            // (1u << 20) pass.
            if (!ParseCount(value, 0, 1u << 20, count) || (count > 0 && count < 16))
                return fail("--replay-memory takes MiB from 16 to 1048576, or 0 for no limit");
            o.replayMemoryMiB = count;
        } else if (arg == "--replay-wall") {
            if (!ParseNumber(value, 0.1, 7200, number)) return fail("--replay-wall takes seconds from 0.1 to 7200");
            o.replayWallSeconds = number;
        } else if (arg == "--board") {
            if (!IsLeaderboardId(value)) return fail("--board takes a leaderboard identifier of 18 letters and digits");
            o.defaultBoard = value;
        } else if (arg == "--seed-batch") {
            if (!ParseCount(value, 1, 100, count)) return fail("--seed-batch takes a count from 1 to 100");
            o.seedBatch = count;
        } else if (arg == "--seed-hours") {
            if (!ParseNumber(value, 0.01, 24 * 365, number)) return fail("--seed-hours takes hours from 0.01 to 8760");
            o.seedHours = number;
        } else if (arg == "--address-rate" || arg == "--token-rate" || arg == "--signup-rate") {
            // The three rates share one range, and fractions such as 0.5 pass; `arg` then picks
            // the field.
            if (!ParseNumber(value, 0, 1e9, number)) return fail(arg + " takes a count, 0 for no limit");
            (arg == "--address-rate" ? o.addressPerMinute : arg == "--token-rate" ? o.tokenPerMinute : o.signupsPerHour) = number;
        } else if (arg == "--threads") {
            if (!ParseCount(value, 2, 4096, count)) return fail("--threads takes a count from 2 to 4096");
            o.threads = count;
        } else if (arg == "--db-connections") {
            if (!ParseCount(value, 1, 1024, count)) return fail("--db-connections takes a count from 1 to 1024");
            o.dbConnections = count;
        } else if (arg == "--clock") {
            o.clock = ParseInstant(value);
            if (!o.clock) return fail("--clock takes a UTC time YYYY-MM-DDTHH:MM:SSZ");
        } else {
            return fail("unknown option " + arg);
        }
    }
    // Equal emptiness means that both or neither were given. Past this line exactly one is set, so
    // the --database checks below need only look at `databaseUri`.
    if (o.dataDir.empty() == o.databaseUri.empty()) return fail("give exactly one of --data DIR and --database URL");
    if (o.tlsCert.empty() != o.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");
    // Certificate and key are by now both set or both empty, so testing the certificate covers the
    // key.
    if (!o.databaseUri.empty() && o.tlsCert.empty())
        return fail("--database needs --tls-cert and --tls-key (every board process on one database serves the same certificate)");
    if (!o.databaseUri.empty() && o.secretFile.empty())
        return fail("--database needs --secret-file (every board process on one database uses the same file)");
    return o;
}

} // namespace board
