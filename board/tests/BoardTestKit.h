#pragma once
// What the board's tests share: real zibbo-board processes on free loopback ports, each with its
// own certificate and its own database (a data folder, or a fresh PostgreSQL database when the
// test script gives ZIBBO_BOARD_TEST_PG), an HTTPS client that trusts exactly that certificate,
// and round records for the fake replayer.
//
// The fake replayer serves these simulation versions: "fake-taps" (score = number of taps),
// "fake-reject", "fake-crash", "fake-garbage", "fake-other", "fake-hang", "fake-spin",
// "fake-hog", "fake-hold" (see FakeReplayer.cpp).
#include "Database.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace boardtest {

using nlohmann::json;

inline const std::string kBoard = "CgkI7rXk3ZoQEAIQAQ";

std::filesystem::path MakeTempDir(const std::string& what);
bool UsingPostgres();

// A fresh PostgreSQL database for one test, dropped when this goes.
class PgDatabase {
public:
    PgDatabase();
    ~PgDatabase();
    const std::string& uri() const { return m_uri; }

private:
    std::string m_name, m_uri;
};

// One zibbo-board process. Start waits until it says where it listens.
class BoardProcess {
public:
    BoardProcess(std::vector<std::string> args, std::filesystem::path logFile);
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    int port() const { return m_port; }
    bool running() const { return m_pid > 0; }
    bool started() const { return m_port > 0; }
    // What it printed before it listened (or before it ended, when it did not start).
    const std::string& output() const { return m_output; }
    std::string Log() const;
    // SIGTERM and wait: the exit status (0 on a clean stop).
    int Stop();
    void Kill();
    // Waits for a process that ends by itself (one that refused to start).
    int Wait();

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_output;
    std::filesystem::path m_logFile;
};

struct Reply {
    int status = 0;      // 0 when no answer came (connection refused or cut)
    json body;           // null when the answer is not JSON
    std::string text;
    std::map<std::string, std::string> headers;

    std::string reason() const { return body.is_object() ? body.value("reason", "") : ""; }
    std::string header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? "" : it->second;
    }
};

class Client {
public:
    Client(int port, std::filesystem::path caFile);
    Reply Get(const std::string& path, const std::string& token = "") const;
    Reply Post(const std::string& path, const std::string& body, const std::string& token = "") const;
    Reply Put(const std::string& path, const std::string& body, const std::string& token = "") const;
    // Any request: extra headers as they are, the body with a Content-Length unless `chunked`.
    Reply Send(const std::string& method, const std::string& path, const std::multimap<std::string, std::string>& headers,
               const std::string& body, bool chunked = false) const;

private:
    int m_port;
    std::filesystem::path m_ca;
};

struct SignedIn {
    std::string id, token, name;
};

// A board with its own database, data folder, certificate and secret. Extra arguments are
// added to the command line; rate limits are off unless given.
class Board {
public:
    explicit Board(std::vector<std::string> extra = {});
    ~Board();

    // Starts (again) on the same database and data folder, with these extra arguments
    // (a stopped or killed board; the one running is stopped first).
    void Start(std::vector<std::string> extra = {});
    int Stop();
    void Kill();
    BoardProcess& process() { return *m_process; }
    Client client() const;
    const std::filesystem::path& dir() const { return m_dir; }
    const std::filesystem::path& caFile() const { return m_ca; }
    // The arguments that name this board's database, certificate and secret.
    std::vector<std::string> StorageArgs() const;
    // The whole command line of a start with `extra` (a second process on the same database).
    std::vector<std::string> CommandLine(const std::vector<std::string>& extra) const;

    SignedIn SignIn(const std::string& name = "") const;
    std::vector<std::uint32_t> Seeds(const std::string& token) const;
    Reply Report(const SignedIn& who, const json& record, const std::string& board = kBoard) const;

    // Rows of a table, read straight from the database.
    std::int64_t CountRows(const std::string& table, const std::string& where = "") const;
    std::unique_ptr<board::Database> OpenDatabase() const;

private:
    std::filesystem::path m_dir, m_ca, m_key, m_secret;
    std::unique_ptr<PgDatabase> m_pg;
    std::unique_ptr<BoardProcess> m_process;
};

// A record the fake replayer scores as `taps` taps (over `frames` frames of 1/60 s).
json Record(std::uint32_t seed, int taps, std::int64_t claimed, const std::string& version = "fake-taps",
            const std::string& board = kBoard, int frames = 120);

} // namespace boardtest
