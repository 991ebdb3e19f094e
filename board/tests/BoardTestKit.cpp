/*
 * Runs real board processes for tests and talks to them over HTTPS. A Board makes a temporary
 * directory, picks PostgreSQL or a data folder for storage, builds the command line, and hands it
 * to a BoardProcess, which forks, executes the binary and reads its standard output until the
 * listening port appears. Clients are then made from that port and the board's certificate, and
 * their requests come back as a Reply. Teardown order matters: the process ends first, then its
 * database is dropped, then the directory is removed.
 */
#include "BoardTestKit.h"

#include "Secrets.h"

#include <httplib.h>
#include <libpq-fe.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace boardtest {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Percent-encodes the bytes outside letters, digits, '-', '_' and '.', so a socket directory can
// stand in the URI query: "/tmp/pg" becomes "%2Ftmp%2Fpg". The loop variable is unsigned because
// isalnum is undefined for negative values.
std::string UrlEncode(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string PgUri(const std::string& db) {
    return "postgresql://postgres@/" + db + "?host=" + UrlEncode(Env("ZIBBO_BOARD_TEST_PG_HOST")) +
           "&port=" + Env("ZIBBO_BOARD_TEST_PG_PORT");
}

// Runs one statement on its own connection to the "postgres" database, since a database cannot be
// dropped over a connection to itself. Only PGRES_COMMAND_OK counts as success, so a statement
// that returns rows would throw.
void PgAdmin(const std::string& sql) {
    PGconn* c = PQconnectdb(PgUri("postgres").c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("cannot reach the test PostgreSQL: " + why);
    }
    PGresult* r = PQexec(c, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    const std::string why = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error(sql + ": " + why);
}

// Builds one "--replayer version=command" pair per mode, such as "fake-taps=<binary> taps". The
// hold mode is added separately because its command also carries a directory.
std::vector<std::string> Replayers(const std::filesystem::path& holdDir) {
    const std::string fake = ZIBBO_FAKE_REPLAYER;
    std::vector<std::string> args;
    for (const char* mode : {"taps", "reject", "crash", "garbage", "other", "hang", "spin", "hog"}) {
        args.push_back("--replayer");
        args.push_back(std::string("fake-") + mode + "=" + fake + " " + mode);
    }
    args.push_back("--replayer");
    args.push_back("fake-hold=" + fake + " hold " + holdDir.string());
    return args;
}

// A board that answers before it has read a whole body closes the connection under the
// client's writes; that is an answer to read, not a reason to end the tests.
const bool kIgnoreSigpipe = [] {
    ::signal(SIGPIPE, SIG_IGN);
    // The call runs during static initialization; the value only gives the constant something to
    // hold. An ignored signal stays ignored across execve, so the boards start with SIGPIPE
    // ignored too.
    return true;
}();

} // namespace

// An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the X's in place, so the string
// returned is the real path. Removing the directory is up to the caller.
std::filesystem::path MakeTempDir(const std::string& what) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zibbo-board-test-" + what + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

bool UsingPostgres() { return !Env("ZIBBO_BOARD_TEST_PG_HOST").empty(); }

PgDatabase::PgDatabase() {
    static std::atomic<int> counter{0};
    // The pid keeps parallel test processes apart and the counter keeps databases within one
    // process apart, as in "zbt_4242_1". Lowercase letters, digits and underscores need no quoting
    // in the SQL.
    m_name = "zbt_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    PgAdmin("CREATE DATABASE " + m_name);
    m_uri = PgUri(m_name);
}

PgDatabase::~PgDatabase() {
    try {
        // FORCE ends sessions still connected, which would otherwise make the drop fail. Errors
        // are swallowed because an exception leaving a destructor would end the test program.
        PgAdmin("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (const std::exception&) {
    }
}

BoardProcess::BoardProcess(std::vector<std::string> args, std::filesystem::path logFile)
    : m_logFile(std::move(logFile)) {
    args.insert(args.begin(), ZIBBO_BOARD_BINARY);
    std::vector<char*> argv;
    // The pointers refer into the strings of args, which must not change or go away before execve.
    // Both arrays are built before the fork, so the child need not allocate memory.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    // Close-on-exec keeps these descriptors out of the executed program, and out of other boards
    // started meanwhile. The copies dup2 makes on 1 and 2 do not carry the flag, so they survive.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int log = ::open(m_logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // The board's own temporary files go with the test's.
    std::vector<std::string> env{"TMPDIR=" + m_logFile.parent_path().string()};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // a test that dies takes its boards with it
        // If the parent died before prctl took effect, no signal would ever come; a changed parent
        // pid reveals that. The death signal follows the thread that forked, so a board must be
        // started from a thread that outlives it.
        if (::getppid() != parent) ::_exit(127);
        ::dup2(out[1], 1);
        if (log >= 0) ::dup2(log, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (log >= 0) ::close(log);
    // Ready when it prints where it listens; a slow (sanitized, loaded) machine gets a minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::string marker = "listening on https://";
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the deadline check above decides
        // whether to give up.
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buf[512];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // End of file means the child closed its output, usually by exiting. The port stays 0 and
        // m_pid stays set, so the process still has to be reaped through Wait or Stop.
        if (n <= 0) break;
        m_output.append(buf, static_cast<std::size_t>(n));
        const auto at = m_output.find(marker);
        if (at != std::string::npos && m_output.find('\n', at) != std::string::npos) {
            const auto colon = m_output.rfind(':', m_output.find('\n', at));
            m_port = std::stoi(m_output.substr(colon + 1));
            break;
        }
    }
    ::close(out[0]);
}

BoardProcess::~BoardProcess() {
    if (m_pid > 0) Stop();
}

std::string BoardProcess::Log() const {
    std::ifstream in(m_logFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int BoardProcess::Wait() {
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the pid may be reused by the system; clearing it keeps Stop, Kill and the
    // destructor from signalling a stranger.
    m_pid = -1;
    // Death by signal is reported as a shell does: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int BoardProcess::Stop() {
    if (m_pid <= 0) return -1;
    ::kill(m_pid, SIGTERM);
    return Wait();
}

void BoardProcess::Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    Wait();
}

Client::Client(int port, std::filesystem::path caFile) : m_port(port), m_ca(std::move(caFile)) {}

Reply Client::Get(const std::string& path, const std::string& token) const {
    std::multimap<std::string, std::string> h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return Send("GET", path, h, "");
}

Reply Client::Post(const std::string& path, const std::string& body, const std::string& token) const {
    std::multimap<std::string, std::string> h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return Send("POST", path, h, body);
}

Reply Client::Put(const std::string& path, const std::string& body, const std::string& token) const {
    std::multimap<std::string, std::string> h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return Send("PUT", path, h, body);
}

Reply Client::Send(const std::string& method, const std::string& path,
                   const std::multimap<std::string, std::string>& headers, const std::string& body, bool chunked) const {
    httplib::SSLClient http("127.0.0.1", m_port);
    // The board's certificate is self-signed, so it serves as its own authority and verification
    // can stay on.
    http.set_ca_cert_path(m_ca.c_str());
    http.enable_server_certificate_verification(true);
    http.set_connection_timeout(10);
    http.set_read_timeout(60);
    http.set_keep_alive(false);
    http.set_tcp_nodelay(true);
    httplib::Headers h(headers.begin(), headers.end());
    httplib::Result result{nullptr, httplib::Error::Unknown};
    if (chunked) { // the body in one chunk, then the last chunk: no Content-Length
        auto shared = std::make_shared<std::string>(body);
        result = http.Post(path.c_str(), h,
                           [shared](std::size_t offset, httplib::DataSink& sink) {
                               // The provider is called until done: a 5-byte body is written at
                               // offset 0, then offset 5 ends it. An empty body ends at once.
                               if (offset < shared->size()) {
                                   sink.write(shared->data() + offset, shared->size() - offset);
                               } else {
                                   sink.done();
                               }
                               return true;
                           },
                           "application/json");
    } else {
        httplib::Request req;
        req.method = method;
        req.path = path;
        req.headers = h;
        if (method == "POST" || method == "PUT") {
            req.body = body;
            if (!req.has_header("Content-Type")) req.set_header("Content-Type", "application/json");
        }
        result = http.send(req);
    }
    Reply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.text = result->body;
    // Names keep the spelling the server sent and lookups are case-sensitive; for a repeated
    // header the last value stays.
    for (const auto& [k, v] : result->headers)
        reply.headers[k] = v;
    // With exceptions off, bad JSON yields a discarded value, which is turned into null below.
    reply.body = json::parse(reply.text, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    return reply;
}

Board::Board(std::vector<std::string> extra) : m_dir(MakeTempDir("board")) {
    if (UsingPostgres()) {
        m_pg = std::make_unique<PgDatabase>();
        // A fleet shares one certificate and secret; here they are made once for the test.
        const auto files = board::EnsureSelfSignedCertificate(m_dir, "127.0.0.1");
        m_ca = files.cert;
        m_key = files.key;
        m_secret = m_dir / "fleet-secret";
    } else {
        m_ca = m_dir / "data" / "board-cert.pem";
    }
    Start(std::move(extra));
}

Board::~Board() {
    // Every board ends cleanly on SIGTERM: exit code 0, and in a sanitizer build no leak.
    if (m_process && m_process->running()) {
        EXPECT_EQ(m_process->Stop(), 0) << m_process->Log();
    }
    m_process.reset();
    m_pg.reset();
    std::error_code ec;
    // The directory, with its log, is kept when the test has failed. The error code keeps removal
    // from throwing.
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(m_dir, ec);
}

std::vector<std::string> Board::StorageArgs() const {
    if (m_pg)
        return {"--database", m_pg->uri(), "--tls-cert", m_ca.string(), "--tls-key", m_key.string(), "--secret-file",
                m_secret.string()};
    return {"--data", (m_dir / "data").string()};
}

std::vector<std::string> Board::CommandLine(const std::vector<std::string>& extra) const {
    std::vector<std::string> args = StorageArgs();
    // Port 0 lets the system choose a free port, which is why BoardProcess has to read it from the
    // output.
    for (const char* a : {"--listen", "127.0.0.1:0", "--address-rate", "0", "--token-rate", "0", "--signup-rate",
                                 "0", "--replay-cpu", "10", "--replay-memory", "256", "--replay-wall", "20"})
        args.push_back(a);
    std::filesystem::create_directories(m_dir / "hold");
    for (const std::string& a : Replayers(m_dir / "hold"))
        args.push_back(a);
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

void Board::Start(std::vector<std::string> extra) {
    // Stops the old process before the new one is constructed; a plain assignment would run both
    // on the same storage for a while.
    m_process.reset();
    m_process = std::make_unique<BoardProcess>(CommandLine(extra), m_dir / "board.log");
    if (!m_process->started())
        ADD_FAILURE() << "the board did not start:\n" << m_process->output() << m_process->Log();
}

int Board::Stop() { return m_process ? m_process->Stop() : -1; }
void Board::Kill() {
    if (m_process) m_process->Kill();
}

// The port is copied, so a client made before a restart should be replaced by a new one.
Client Board::client() const { return Client(m_process->port(), m_ca); }

SignedIn Board::SignIn(const std::string& name) const {
    const Reply r = client().Post("/v1/players", name.empty() ? "{}" : json{{"name", name}}.dump());
    EXPECT_EQ(r.status, 201) << r.text;
    if (r.status != 201) return {};
    return {r.body["player_id"], r.body["token"], r.body["name"]};
}

std::vector<std::uint32_t> Board::Seeds(const std::string& token) const {
    const Reply r = client().Post("/v1/seeds", "", token);
    EXPECT_EQ(r.status, 200) << r.text;
    std::vector<std::uint32_t> seeds;
    if (r.status == 200)
        for (const json& s : r.body["seeds"])
            seeds.push_back(s["seed"]);
    return seeds;
}

// The status is left unchecked, so a test can examine refusals as well.
Reply Board::Report(const SignedIn& who, const json& record, const std::string& board) const {
    return client().Post("/v1/boards/" + board + "/rounds", record.dump(), who.token);
}

std::unique_ptr<board::Database> Board::OpenDatabase() const {
    if (m_pg) return board::OpenPostgres(m_pg->uri(), 1);
    return board::OpenSqlite((m_dir / "data" / "board.sqlite").string(), 1);
}

std::int64_t Board::CountRows(const std::string& table, const std::string& where) const {
    auto db = OpenDatabase();
    // Declared after db, so the connection is released before the database object goes.
    auto c = db->Take();
    return c->Exec("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where)).rows.at(0).Int(0);
}

// Taps fall on every second frame: 3 taps give 0, 2, 4. The default 120 frames hold 60 taps, the
// last on frame 118. The claimed score is independent of the taps, so a record can claim a wrong
// one.
json Record(std::uint32_t seed, int taps, std::int64_t claimed, const std::string& version, const std::string& board,
            int frames) {
    json dt = json::array(), tapFrames = json::array();
    for (int i = 0; i < frames; ++i)
        dt.push_back(1.0 / 60.0);
    for (int i = 0; i < taps; ++i)
        tapFrames.push_back(i * 2);
    return {{"version", version}, {"board", board}, {"seed", seed}, {"dt", dt}, {"taps", tapFrames}, {"score", claimed}};
}

} // namespace boardtest
