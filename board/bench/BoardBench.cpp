// The board's benchmark tool, driven by bench/board.sh:
//   zibbo_board_bench seed   (--data DIR | --database URI) --board ID --players N
//       fills a board with N players (a best and a count per score, as the board keeps them)
//   zibbo_board_bench load   --port P --ca FILE --board ID --kind top|player|rounds --clients C --seconds S
//       C clients on kept-alive HTTPS connections: GET scores from the top or around the
//       player, or POST rounds (each on a seed of its own); one JSON line of figures
//   zibbo_board_bench bare   (--data DIR | --database URI) --board ID --kind counts|rows --clients C --seconds S
//       the same rank query straight through SQLite's or libpq's C API, without the board:
//       counts = a sum over the counts per score (what the board runs), rows = a count over rows
//   zibbo_board_bench replay --version V --command CMD --count N
//       the cost of one replay through the board's pool, run N times
#include "BoardStore.h"
#include "ReplayPool.h"

#include <httplib.h>
#include <libpq-fe.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <stdexcept>
#include <thread>

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::map<std::string, std::string> Args(int argc, char** argv) {
    std::map<std::string, std::string> a;
    // argv[1] is the mode, so the pairs start at 2. With "seed --board X --players" argc is 5: the
    // pair at 2 is taken and the lone option at 4 is dropped. An option given twice keeps its last
    // value.
    for (int i = 2; i + 1 < argc; i += 2)
        a[argv[i]] = argv[i + 1];
    return a;
}

// The result of one client or of a whole run. ms holds the latencies of successful calls, while
// failed ones are only counted, so a quick refusal cannot make the percentiles look better.
struct Figures {
    std::vector<double> ms;
    std::size_t errors = 0;
    double seconds = 0;

    json Json() {
        std::sort(ms.begin(), ms.end());
        // The index is the share of the count, cut to a whole number, so the values must be sorted
        // by now. Of 200 latencies p50 is the one at index 100 and p99 the one at index 198; with
        // a single latency both are that one. No latency gives 0.
        auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
        return {{"requests", ms.size()}, {"per_second", ms.size() / seconds}, {"p50_ms", at(0.50)}, {"p99_ms", at(0.99)},
                {"errors", errors}};
    }
};

// Runs `clients` threads doing `one(client, rng)` for `seconds` after their set-up; merges the
// latencies of the calls that returned true.
template <class Setup, class One> Figures Measure(int clients, double seconds, Setup setup, One one) {
    // A thread writes to its own element alone and the vector keeps its size while they run, so
    // the figures need no lock. They are merged after the joins.
    std::vector<Figures> each(static_cast<std::size_t>(clients));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point end;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // c is captured by value, as the loop changes it while the threads start. The other names
        // are references to locals of Measure, which outlive the threads because of the joins
        // below.
        threads.emplace_back([&, c] {
            // The set-up runs before the thread reports itself ready, so connecting and signing in
            // do not count in the figures.
            auto state = setup(c);
            // The start value depends on the client's number alone, 1 for client 0 and 7920 for
            // client 1, so a run draws the same sequence of scores as the run before.
            std::mt19937 rng(static_cast<unsigned>(c) * 7919u + 1u);
            ++ready;
            while (!go) std::this_thread::yield();
            Figures& f = each[static_cast<std::size_t>(c)];
            // The time is checked between calls: one begun just before the end still runs to its
            // finish and is counted.
            while (Clock::now() < end) {
                const auto t0 = Clock::now();
                const bool ok = one(state, rng);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (ok) {
                    f.ms.push_back(ms);
                } else {
                    ++f.errors;
                }
            }
        });
    }
    while (ready < clients) std::this_thread::yield();
    // The end is fixed once the last client is ready, and written before go, so a thread that sees
    // go also sees the end. Fractions count: 0.5 seconds gives 500 ms.
    end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    go = true;
    for (auto& t : threads)
        t.join();
    Figures all;
    all.seconds = seconds;
    for (Figures& f : each) {
        all.ms.insert(all.ms.end(), f.ms.begin(), f.ms.end());
        all.errors += f.errors;
    }
    return all;
}

// --- seed

std::unique_ptr<board::Database> Open(std::map<std::string, std::string>& a) {
    // --data wins when both are given. With neither, at() throws and main reports it. One
    // connection is enough, as the seeding runs in a single thread.
    if (a.count("--data")) {
        std::filesystem::create_directories(a["--data"]);
        return board::OpenSqlite((std::filesystem::path(a["--data"]) / "board.sqlite").string(), 1);
    }
    return board::OpenPostgres(a.at("--database"), 1);
}

int Seed(std::map<std::string, std::string> a) {
    const std::string boardName = a.at("--board");
    const std::int64_t players = std::stoll(a.at("--players"));
    board::BoardStore store(Open(a)); // makes the schema
    const auto t0 = Clock::now();
    // The inserts share one write transaction, so a failure halfway leaves no board with players
    // but no counts, and SQLite syncs for one commit instead of one per statement.
    store.database().InTransaction(true, [&](board::Connection& c) {
        const bool pg = c.IsPostgres();
        // Numbers 1..N: generate_series on PostgreSQL, a recursive CTE on SQLite.
        const std::string numbers = pg ? "SELECT x FROM generate_series(1, $1::bigint) AS x"
                                       : "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < $1)"
                                         " SELECT x FROM n";
        // A score from 0 to 163, most of them low, as a casual game's board.
        const std::string score = "((x * 7919) % 1000003 % 100) * ((x * 104729) % 1000003 % 100) / 60";
        c.Exec("INSERT INTO boards (name, created) VALUES ($1, 0)", {boardName});
        // The token_hash values differ per player, and none has the form of a SHA-256 in hex, so
        // no token can sign in as one of these players.
        c.Exec("INSERT INTO players (id, token_hash, name, created) SELECT x, 'bench-' || x, 'Bench' || x, 0 FROM (" +
                   numbers + ") AS s",
               {players});
        // The player count stays $1 because the numbers query refers to it by that number, so the
        // board's name is $2 here. Player 1 gets 19 * 29 / 60 = 9 and the highest possible score
        // is 99 * 99 / 60 = 163, both by integer division.
        c.Exec("INSERT INTO bests (board, span, period, player_id, score, made, round_id)"
               " SELECT $2, 'all', 'all', x, " + score + ", x, x FROM (" + numbers + ") AS s",
               {players, boardName});
        // Built from the bests just inserted, so it has to follow them. Three players with a best
        // of 9 become one row with score 9 and players 3.
        c.Exec("INSERT INTO score_counts (board, span, period, score, players) SELECT board, span, period, score, COUNT(*)"
               " FROM bests WHERE board = $1 GROUP BY board, span, period, score",
               {boardName});
        // Ids given by hand do not move PostgreSQL's sequence. Without this the next sign-up would
        // be handed an id that is already taken; after 1000 players it now gets 1001.
        if (pg) c.Exec("SELECT setval(pg_get_serial_sequence('players', 'id'), (SELECT MAX(id) FROM players))");
    });
    if (store.database().IsPostgres()) {
        auto c = store.database().Take();
        // Fresh statistics let PostgreSQL plan for the filled tables rather than for empty ones.
        // The time printed below includes this step.
        c->Exec("ANALYZE");
    }
    std::cout << json{{"players", players}, {"seconds", std::chrono::duration<double>(Clock::now() - t0).count()}}.dump()
              << "\n";
    return 0;
}

// --- load

struct Http {
    std::unique_ptr<httplib::SSLClient> client;
    std::string token;
    // Seeds fetched but not yet played. Report takes them from the back and asks for a new batch
    // when none is left.
    std::vector<std::uint32_t> seeds;
};

Http Connect(std::map<std::string, std::string>& a) {
    Http h;
    h.client = std::make_unique<httplib::SSLClient>("127.0.0.1", std::stoi(a.at("--port")));
    h.client->set_ca_cert_path(a.at("--ca").c_str());
    h.client->enable_server_certificate_verification(true);
    // Without keep-alive a request would also pay for a TCP and a TLS handshake, and the figures
    // would show those rather than the board.
    h.client->set_keep_alive(true);
    h.client->set_tcp_nodelay(true);
    h.client->set_read_timeout(60);
    return h;
}

json RoundRecord(const std::string& version, const std::string& boardName, std::uint32_t seed, int score) {
    json dt = json::array(), taps = json::array();
    // Two frames per tap and two more at the end: score 3 gives 8 frames with taps at 0, 2 and 4.
    // The last tap thus lies before the last frame, and score 0 still has 2 frames and no tap.
    for (int i = 0; i < 2 * score + 2; ++i)
        dt.push_back(1.0 / 60.0);
    for (int i = 0; i < score; ++i)
        taps.push_back(2 * i);
    return {{"version", version}, {"board", boardName}, {"seed", seed}, {"dt", dt}, {"taps", taps}, {"score", score}};
}

bool Report(Http& h, const std::string& version, const std::string& boardName, int score) {
    const httplib::Headers auth{{"Authorization", "Bearer " + h.token}};
    // The refill is part of the timed call. With batches of 8, one call in eight carries a second
    // request, which shows in the high percentiles.
    if (h.seeds.empty()) {
        auto s = h.client->Post("/v1/seeds", auth, "", "application/json");
        if (!s || s->status != 200) return false;
        // Parsing without exceptions gives a discarded value for a bad body; contains is false on
        // it, so the call counts as an error.
        const json answer = json::parse(s->body, nullptr, false);
        if (!answer.contains("seeds") || answer["seeds"].empty()) return false;
        for (const json& seed : answer["seeds"])
            h.seeds.push_back(seed["seed"]);
    }
    const std::uint32_t seed = h.seeds.back();
    // Taken out before the round is sent, so a failed report does not try the same seed again from
    // this list.
    h.seeds.pop_back();
    auto r = h.client->Post(("/v1/boards/" + boardName + "/rounds").c_str(), auth,
                            RoundRecord(version, boardName, seed, score).dump(), "application/json");
    return r && r->status == 200;
}

int Load(std::map<std::string, std::string> a) {
    const std::string boardName = a.at("--board"), kind = a.at("--kind");
    const std::string version = a.count("--version") ? a["--version"] : "bench-1";
    const int clients = std::stoi(a.at("--clients"));
    Figures f = Measure(
        clients, std::stod(a.at("--seconds")),
        [&](int) {
            Http h = Connect(a);
            auto r = h.client->Post("/v1/players", "{}", "application/json");
            if (r && r->status == 201) h.token = json::parse(r->body, nullptr, false).value("token", "");
            // Every client is a player on the board, somewhere in its middle.
            if (kind == "player") Report(h, version, boardName, 40);
            return h;
        },
        [&](Http& h, std::mt19937& rng) {
            // Scores run from 0 to 149, so a record has at most 2 * 149 + 2 = 300 frames.
            if (kind == "rounds") return Report(h, version, boardName, static_cast<int>(rng() % 150));
            const std::string start = kind == "top" ? "top" : "player";
            auto r = h.client->Get(("/v1/boards/" + boardName + "/scores?start=" + start + "&rows=10").c_str(),
                                   httplib::Headers{{"Authorization", "Bearer " + h.token}});
            return r && r->status == 200;
        });
    std::cout << f.Json().dump() << "\n";
    return 0;
}

// --- bare: the rank query without the board, straight through the databases' C APIs

const char* const kRankByCounts =
    "SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE board = $1 AND span = 'all' AND period = 'all' AND score > $2";
// Gives the number of players above the score, as kRankByCounts does: with bests of 9, 9 and 12
// both say 3 for score 8. This one visits a row per player, the other a row per distinct score, at
// most 164 on a seeded board.
const char* const kRankByRows =
    "SELECT COUNT(*) FROM bests WHERE board = $1 AND span = 'all' AND period = 'all' AND score > $2";

struct Bare {
    sqlite3* lite = nullptr;
    sqlite3_stmt* stmt = nullptr;
    PGconn* pg = nullptr;
    // One run uses either SQLite or libpq, so some of these are null, which the three calls take
    // as nothing to do. The statement goes before its connection.
    ~Bare() {
        sqlite3_finalize(stmt);
        sqlite3_close(lite);
        PQfinish(pg);
    }
};

int BareRank(std::map<std::string, std::string> a) {
    const std::string boardName = a.at("--board");
    const std::string sql = a.at("--kind") == "rows" ? kRankByRows : kRankByCounts;
    Figures f = Measure(
        std::stoi(a.at("--clients")), std::stod(a.at("--seconds")),
        [&](int) {
            // Held by pointer, so handing the state from the set-up to the loop moves no handles
            // and the destructor closes them once.
            auto b = std::make_unique<Bare>();
            if (a.count("--data")) {
                // Opened without SQLITE_OPEN_CREATE, so a wrong folder does not leave an empty
                // database behind.
                sqlite3_open_v2((std::filesystem::path(a["--data"]) / "board.sqlite").c_str(), &b->lite, SQLITE_OPEN_READWRITE,
                                nullptr);
                sqlite3_busy_timeout(b->lite, 10000); // the first connection may still be opening the WAL
                std::string text = sql;
                std::replace(text.begin(), text.end(), '$', '?');
                if (sqlite3_prepare_v2(b->lite, text.c_str(), -1, &b->stmt, nullptr) != SQLITE_OK)
                    throw std::runtime_error(std::string("sqlite: ") + sqlite3_errmsg(b->lite));
            } else {
                // PQconnectdb gives a handle even when the connection fails, and PQprepare then
                // fails on it, so the one check covers both.
                b->pg = PQconnectdb(a.at("--database").c_str());
                PGresult* prepared = PQprepare(b->pg, "rank", sql.c_str(), 2, nullptr);
                const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
                PQclear(prepared);
                if (!ok) throw std::runtime_error(std::string("postgresql: ") + PQerrorMessage(b->pg));
            }
            return b;
        },
        [&](std::unique_ptr<Bare>& b, std::mt19937& rng) {
            // 0 to 163, the range of scores that Seed can give.
            const int score = static_cast<int>(rng() % 164);
            if (b->stmt) {
                // SQLite refuses to bind to a statement that has been stepped and not reset.
                // SQLITE_STATIC makes no copy, which holds as boardName outlives the client
                // threads.
                sqlite3_reset(b->stmt);
                sqlite3_bind_text(b->stmt, 1, boardName.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int(b->stmt, 2, score);
                // A sum or count without GROUP BY yields exactly one row, even for a board without
                // players, so SQLITE_ROW is the sign of success.
                return sqlite3_step(b->stmt) == SQLITE_ROW;
            }
            const std::string scoreText = std::to_string(score);
            const char* values[] = {boardName.c_str(), scoreText.c_str()};
            PGresult* r = PQexecPrepared(b->pg, "rank", 2, values, nullptr, nullptr, 0);
            const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
            PQclear(r);
            return ok;
        });
    std::cout << f.Json().dump() << "\n";
    return 0;
}

// --- replay

int Replay(std::map<std::string, std::string> a) {
    const std::string version = a.at("--version");
    const std::vector<std::string> command = board::ParseReplayerCommand(a.at("--command"));
    if (command.empty()) {
        std::cerr << "zibbo_board_bench: no such replayer\n";
        return 2;
    }
    std::string record;
    if (a.count("--record")) {
        std::ifstream in(a["--record"]);
        record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        // Without --record a made round stands in: score 20, so 42 frames and 20 taps, on seed 1.
        record = RoundRecord(version, "CgkI7rXk3ZoQEAIQAQ", 1, 20).dump();
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zibbo-board-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    board::ReplayPool pool({{version, command}}, 1, board::ReplayLimits{}, dir);
    Figures f;
    const int count = std::stoi(a.at("--count"));
    const auto t0 = Clock::now();
    std::int64_t score = -1;
    for (int i = 0; i < count; ++i) {
        const board::ReplayOutcome o = pool.Replay(version, record);
        if (o.kind == board::ReplayOutcome::Kind::Scored) {
            // The latency is the time the pool reports for the replay; the time for per_second is
            // taken around the whole loop, failures included.
            f.ms.push_back(o.seconds * 1000);
            score = o.score;
        } else {
            ++f.errors;
            std::cerr << "replay failed: " << o.detail << "\n";
        }
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    std::filesystem::remove_all(dir);
    json out = f.Json();
    out["score"] = score;
    std::cout << out.dump() << "\n";
    return f.errors ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "seed") return Seed(Args(argc, argv));
        if (mode == "load") return Load(Args(argc, argv));
        if (mode == "bare") return BareRank(Args(argc, argv));
        if (mode == "replay") return Replay(Args(argc, argv));
    } catch (const std::exception& e) {
        // An option that a mode needs and does not find, such as --board, ends here with code 1.
        // Code 2 is for an unknown mode or replayer.
        std::cerr << "zibbo_board_bench: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: zibbo_board_bench seed|load|bare|replay ... (see bench/board.sh)\n";
    return 2;
}
