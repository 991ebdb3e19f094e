// zibbo-board: the shared leaderboard of verified rounds. See the README's "The board server".
#include "BoardHttp.h"
#include "BoardLog.h"
#include "BoardOptions.h"
#include "BoardService.h"
#include "BoardStore.h"
#include "Secrets.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

using namespace board;

// One board process serves a data folder: SQLite's file is not shared between machines, and a
// second process would only compete for its writer's lock.
int LockDataFolder(const std::filesystem::path& dir) {
    const std::filesystem::path lock = dir / "board.lock";
    // O_CLOEXEC keeps the descriptor out of programs the board starts: one that inherited it would
    // hold the lock after the board is gone. O_NOFOLLOW refuses a symbolic link in the file's
    // place.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + lock.string());
    // LOCK_NB makes a second board fail at once instead of waiting. The kernel drops the lock when
    // its holder dies, so a board.lock left by a killed process blocks nobody.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw std::runtime_error("another board process serves " + dir.string());
    }
    // The lock lasts as long as this descriptor is open, so the caller has to keep it.
    return fd;
}

// Record files for the replayers: a folder of the data folder (emptied at start, as a killed
// board leaves its files there), or a fresh folder in TMPDIR on PostgreSQL.
std::filesystem::path MakeWorkFolder(const std::filesystem::path& dataDir) {
    if (!dataDir.empty()) {
        const std::filesystem::path dir = dataDir / "replays";
        // The caller must hold the folder's lock by now, or this would delete the record files of
        // a running board.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        return dir;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zibbo-board-XXXXXX";
    // mkdtemp replaces the X's in the string itself, so pattern is the real path afterwards. The
    // folder it makes is open to its owner alone.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the replays' record files");
    return pattern;
}

// Drops old periods and seeds once at start and then every hour, until stopped.
class Housekeeping {
public:
    Housekeeping(BoardStore& store, const Clock& clock)
        : m_thread([this, &store, &clock] {
              std::unique_lock lock(m_mutex);
              do {
                  // The mutex is free while Prune runs. A stop that comes in that time is not
                  // lost, as wait_for checks m_stopping before it sleeps.
                  lock.unlock();
                  try {
                      store.Prune(clock.Now());
                  } catch (const std::exception& e) {
                      // An exception leaving the thread would end the process. A failed pass is
                      // logged and the next one comes an hour later.
                      Log("clearing old periods failed: " + Escaped(e.what(), 300));
                  }
                  lock.lock();
              } while (!m_stop.wait_for(lock, std::chrono::hours(1), [this] { return m_stopping; }));
          }) {}
    ~Housekeeping() {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex: otherwise the notice could fall between the thread's check and
            // its sleep, and the join would wait up to an hour.
            m_stopping = true;
        }
        m_stop.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    // Declared last, so the mutex, the condition and the flag exist before the thread that uses
    // them starts.
    std::thread m_thread;
};

int Serve(const BoardOptions& o, const sigset_t& stopSignals) {
    const Clock clock(o.clock);
    const std::filesystem::path dataDir = o.dataDir;
    int lockFd = -1;
    std::unique_ptr<Database> db;
    if (!dataDir.empty()) {
        std::filesystem::create_directories(dataDir);
        // Comes before the database is opened and before MakeWorkFolder empties the folder of
        // records.
        lockFd = LockDataFolder(dataDir);
        db = OpenSqlite((dataDir / "board.sqlite").string(), o.dbConnections);
    } else {
        db = OpenPostgres(o.databaseUri, o.dbConnections);
    }
    BoardStore store(std::move(db));
    // Without a data folder the path would be relative to the working directory; the command line
    // therefore has to name a secret file for PostgreSQL.
    const std::string secret = LoadOrMakeSecret(o.secretFile.empty() ? dataDir / "secret" : std::filesystem::path(o.secretFile));

    HttpConfig http;
    http.allowOrigins = o.allowOrigins;
    http.threads = o.threads;
    if (!o.tlsCert.empty()) {
        http.certFile = o.tlsCert;
        http.keyFile = o.tlsKey;
    } else {
        const CertificateFiles made = EnsureSelfSignedCertificate(dataDir, o.listenHost);
        http.certFile = made.cert.string();
        http.keyFile = made.key.string();
        std::cout << "zibbo-board: " << (made.made ? "made" : "serving") << " the self-signed certificate "
                  << made.cert.string() << " (the game trusts it with the setting ca_file)" << std::endl;
    }

    const std::filesystem::path workDir = MakeWorkFolder(dataDir);
    struct RemoveWork {
        std::filesystem::path dir;
        // A destructor must not throw, hence the form with an error code. The object is declared
        // before the pool, so the folder is removed after the pool is gone.
        ~RemoveWork() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } removeWork{workDir};
    // hardware_concurrency may return 0 when the count is unknown; one slot is then the least.
    const std::size_t slots = o.replaySlots ? o.replaySlots : std::max(1u, std::thread::hardware_concurrency());
    // The option is in MiB and the limit in bytes: 256 becomes 268435456.
    ReplayLimits limits{o.replayCpuSeconds, o.replayMemoryMiB << 20, o.replayWallSeconds};
    ReplayPool replays(o.replayers, slots, limits, workDir);

    RateLimiter perAddress(o.addressPerMinute, 60), perToken(o.tokenPerMinute, 60), signUps(o.signupsPerHour, 3600);
    BoardService::Config config;
    config.seedBatch = o.seedBatch;
    // Hours to milliseconds: 24 hours give 86400000.
    config.seedLifetime = static_cast<Millis>(o.seedHours * 3600 * 1000);
    config.defaultBoard = o.defaultBoard;
    config.quiet = o.quiet;
    BoardService service(config, store, replays, secret, clock, perToken, signUps);
    BoardHttp front(http, service, perAddress);
    const int port = front.Bind(o.listenHost, o.listenPort);

    std::atomic<bool> stopping{false};
    std::thread serving([&] {
        front.Serve();
        // The signal is blocked in every thread, so it stays pending until the sigwait below takes
        // it. The flag keeps a normal stop from sending one more.
        if (!stopping) ::kill(::getpid(), SIGTERM); // the server ended by itself: end the process too
    });
    Housekeeping housekeeping(store, clock);
    std::string versions;
    for (const auto& [version, command] : o.replayers)
        versions += (versions.empty() ? "" : ", ") + version;
    Log(std::string("board on ") + (dataDir.empty() ? "PostgreSQL" : "SQLite in " + dataDir.string()) + "; " +
        std::to_string(slots) + " replay slots for " + (versions.empty() ? "no simulation version" : versions));
    const bool v6 = o.listenHost.find(':') != std::string::npos;
    std::cout << "zibbo-board: listening on https://" << (v6 ? "[" : "") << o.listenHost << (v6 ? "]" : "") << ":"
              << port << std::endl;

    int signal = 0;
    // A stop signal that came during the start is still pending and is taken here at once.
    sigwait(&stopSignals, &signal);
    // Must be set before Stop, since Serve in the other thread may return right after it.
    stopping = true;
    Log(std::string("stopping (") + strsignal(signal) + ")");
    front.Stop();
    serving.join();
    if (lockFd >= 0) ::close(lockFd);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseBoardOptions(argc, argv, error);
    if (!options) {
        std::cerr << "zibbo-board: " << error << "\n(zibbo-board --help lists the options)\n";
        return 2;
    }
    if (options->help) {
        std::cout << BoardUsage();
        return 0;
    }
    // Every thread blocks the stop signals; the main thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Threads inherit the mask of the one that starts them, so this has to come before Serve
    // starts its first.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    try {
        return Serve(*options, stopSignals);
    } catch (const std::exception& e) {
        std::cerr << "zibbo-board: " << e.what() << "\n";
        return 1;
    }
}
