/*
 * Replays a round record by running a command in a forked child and turning how the child ended
 * into an outcome. Replay claims a slot with an atomic counter, writes the record to a file of its
 * own, calls Run and removes the file again. Run sets up pipes and limits, forks, gathers output
 * until the child has exited and both pipes have ended or the wall time is up, then reaps it and
 * judges the status. Slots and file numbers are atomics, while the mutex guards just the running
 * average of replay times that Replay updates and RetryAfterSeconds reads.
 */
#include "ReplayPool.h"

#include "BoundedJson.h"
#include "RoundRecord.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace board {
namespace {

// These cap what is kept, not what the child may print: ReadSome goes on draining the pipe past
// the cap.
constexpr std::size_t kMaxStdout = 64 * 1024;
constexpr std::size_t kMaxStderr = 8 * 1024;

// Creates the file and fails if the name already exists. A write may take fewer bytes than asked,
// so the loop goes on from `done`. A failure can leave a partial file behind, which Replay
// removes.
bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // A write error may show up at close, so its result counts too.
    return ::close(fd) == 0;
}

// Reads what is there into `into` (up to `cap` kept); false at the end of the stream.
bool ReadSome(int fd, std::string& into, std::size_t cap) {
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // An interrupted or not yet ready read is no end of stream; other errors are treated as one,
    // so the loop in Run stops asking.
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    // With cap 8192, 8000 bytes held and 4096 read, 192 are kept. At the cap nothing is kept, but
    // the bytes have left the pipe, so a talkative child doesn't block on a full one.
    const std::size_t keep = std::min(static_cast<std::size_t>(n), cap > into.size() ? cap - into.size() : 0);
    into.append(buf, keep);
    return true;
}

// Keeps log details to one line of at most 200 bytes plus the dots; text without a newline is
// taken whole.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200) line = line.substr(0, 200) + "...";
    return line;
}

// Gives a descriptor that becomes readable when the process ends, so that one poll can wait for
// output and exit together. On -1 Run falls back to short waits.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Accepts exactly one JSON object with the two expected fields. Each refusal sets `why` and
// returns false through the comma operator; `score` is written only on success.
bool ReadAnswer(const std::string& out, const std::string& version, std::int64_t& score, std::string& why) {
    std::string text = out;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.find('\n') != std::string::npos) return why = "printed more than one line", false;
    const auto answer = ReadBoundedJson(text, JsonLimits{1, 3});
    // Size 2 together with both names present rules out extra fields.
    if (!answer || !answer->is_object() || answer->size() != 2 || !answer->contains("version") ||
        !answer->contains("score"))
        return why = "printed \"" + FirstLine(text) + "\"", false;
    const auto& v = (*answer)["version"];
    const auto& s = (*answer)["score"];
    if (!v.is_string() || v.get<std::string>() != version)
        return why = "answered for another simulation version: " + FirstLine(text), false;
    // The unsigned test turns away negative numbers and fractions, and the upper bound makes the
    // cast to a signed type below lossless.
    if (!s.is_number_unsigned() || s.get<std::uint64_t>() > static_cast<std::uint64_t>(RecordLimits::kMaxScore))
        return why = "answered a score that is no score: " + FirstLine(text), false;
    score = static_cast<std::int64_t>(s.get<std::uint64_t>());
    return true;
}

} // namespace

// There is no quoting: a space always separates, and runs of spaces count as one. With a matching
// program in /usr/bin first on PATH, "tool -x" gives "/usr/bin/tool" and "-x".
std::vector<std::string> ParseReplayerCommand(const std::string& command) {
    std::vector<std::string> argv;
    std::istringstream in(command);
    for (std::string part; std::getline(in, part, ' ');)
        if (!part.empty()) argv.push_back(part);
    if (argv.empty()) return {};
    std::filesystem::path program = argv[0];
    if (argv[0].find('/') == std::string::npos) {
        const char* path = std::getenv("PATH");
        std::istringstream dirs(path ? path : "/usr/bin:/bin");
        program.clear();
        for (std::string dir; std::getline(dirs, dir, ':');) {
            // An empty PATH entry stands for the current folder, as in a shell.
            const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / argv[0];
            if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) {
                program = candidate;
                break;
            }
        }
        if (program.empty()) return {};
    }
    // The path is made absolute because execv does no PATH search and a relative one would depend
    // on the working folder at the time of the replay.
    std::error_code ec;
    program = std::filesystem::absolute(program, ec);
    if (ec || ::access(program.c_str(), X_OK) != 0 || !std::filesystem::is_regular_file(program, ec)) return {};
    argv[0] = program.string();
    return argv;
}

ReplayPool::ReplayPool(std::map<std::string, std::vector<std::string>> commands, std::size_t slots,
                       ReplayLimits limits, std::filesystem::path workDir)
    : m_commands(std::move(commands)), m_slots(slots < 1 ? 1 : slots), m_limits(limits),
      m_workDir(std::move(workDir)) {}

// Rounds the average up, so 2.3 seconds gives 3; the lower bound covers a run of very short
// replays.
int ReplayPool::RetryAfterSeconds() const {
    std::lock_guard lock(m_mutex);
    return std::max(1, static_cast<int>(std::ceil(m_recentSeconds)));
}

ReplayOutcome ReplayPool::Replay(const std::string& version, const std::string& recordJson) {
    // Claims a slot without waiting. When another thread changes the counter first,
    // compare_exchange_weak reloads `busy`, so the limit is tested again before each try and the
    // count can't pass m_slots.
    std::size_t busy = m_busy.load();
    do {
        if (busy >= m_slots) return {ReplayOutcome::Kind::Busy, 0, "every replay slot is taken", 0};
    } while (!m_busy.compare_exchange_weak(busy, busy + 1));
    // Gives the slot back on every way out from here on, exceptions included.
    struct Slot {
        std::atomic<std::size_t>& busy;
        ~Slot() { --busy; }
    } slot{m_busy};

    const auto it = m_commands.find(version);
    if (it == m_commands.end()) return {ReplayOutcome::Kind::Failed, 0, "no replayer for " + version, 0};
    // The process id keeps board processes sharing a folder apart, and the counter keeps this
    // pool's threads apart.
    const std::filesystem::path file =
        m_workDir / ("round-" + std::to_string(::getpid()) + "-" + std::to_string(++m_counter) + ".json");
    if (!WriteWhole(file, recordJson)) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        return {ReplayOutcome::Kind::Failed, 0, "cannot write the record file into " + m_workDir.string(), 0};
    }
    const auto start = std::chrono::steady_clock::now();
    ReplayOutcome outcome = Run(it->second, file, version);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::lock_guard lock(m_mutex);
    // A moving average that leans on the past: from 1 second, a replay of 10 gives 0.8 + 2 = 2.8,
    // so clients are told 3. Replays that never reached Run don't count. The lock is taken after
    // the run, so replays don't hold each other up.
    m_recentSeconds = 0.8 * m_recentSeconds + 0.2 * outcome.seconds;
    return outcome;
}

// Returns with `seconds` at 0 on every path; Replay fills it in.
ReplayOutcome ReplayPool::Run(const std::vector<std::string>& command, const std::filesystem::path& recordFile,
                              const std::string& version) {
    // Everything the child uses is made before fork: a child of a threaded process may only
    // make async-signal-safe calls until it execs.
    std::vector<std::string> args = command;
    args.push_back(recordFile.string());
    // These pointers lead into the strings of `args`, which must not grow or change after this.
    // execv needs the closing null.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto cpu = static_cast<rlim_t>(std::ceil(m_limits.cpuSeconds));
    // Passing the soft limit sends SIGXCPU, and the hard one a second later sends SIGKILL, for a
    // child that handles or ignores the first. 60 gives 60 and 61; a fraction such as 0.5 is
    // rounded up to 1.
    const rlimit cpuLimit{cpu, cpu + 1};
    const rlimit memoryLimit{static_cast<rlim_t>(m_limits.memoryBytes), static_cast<rlim_t>(m_limits.memoryBytes)};
    const rlimit noCore{0, 0};
    const rlimit fileSize{16u << 20, 16u << 20};
    const bool limitMemory = m_limits.memoryBytes > 0;

    // Close-on-exec keeps these ends out of programs that other threads start meanwhile; the
    // copies dup2 makes in the child lose the flag and survive its exec. The parent must close its
    // own write ends after the fork, or the pipes would never report their end.
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return {ReplayOutcome::Kind::Failed, 0, "no pipe", 0};
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {ReplayOutcome::Kind::Failed, 0, "no pipe", 0};
    }
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Taken before the fork so that the child has something to compare its parent with.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0); // its own group, so a timeout kills whatever it started too
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the board died before prctl took effect, no death signal will come, so the child must
        // notice its new parent itself.
        if (::getppid() != parent) ::_exit(127);
        if (devNull >= 0) ::dup2(devNull, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::setrlimit(RLIMIT_CPU, &cpuLimit);
        // A limit of 0 bytes would leave no address space at all, so 0 must skip the call to mean
        // no limit.
        if (limitMemory) ::setrlimit(RLIMIT_AS, &memoryLimit);
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr); // the board's threads block its stop signals
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (devNull >= 0) ::close(devNull);
    if (pid < 0) {
        ::close(out[0]);
        ::close(err[0]);
        return {ReplayOutcome::Kind::Failed, 0, std::string("fork failed: ") + std::strerror(errno), 0};
    }

    const int pidFd = OpenPidFd(pid);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(m_limits.wallSeconds * 1000));
    std::string stdoutText, stderrText;
    bool outOpen = true, errOpen = true, exited = false, timedOut = false;
    // Exit alone isn't enough, as the last output may still sit in the pipes; closed pipes alone
    // aren't either, as the child may run on without them.
    while (!exited || outOpen || errOpen) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // Rebuilt each round, since finished streams drop out. `revents` starts at 0, so an
        // interrupted poll leaves nothing to act on. With no entries, poll is just a sleep.
        pollfd fds[3];
        nfds_t count = 0;
        if (outOpen) fds[count++] = {out[0], POLLIN, 0};
        if (errOpen) fds[count++] = {err[0], POLLIN, 0};
        if (!exited && pidFd >= 0) fds[count++] = {pidFd, POLLIN, 0};
        // Without a process descriptor the child's end is looked for every 50 ms.
        const int wait = static_cast<int>(pidFd >= 0 ? std::min<std::int64_t>(left, 60000) : std::min<std::int64_t>(left, 50));
        if (::poll(fds, count, wait) < 0 && errno != EINTR) break;
        for (nfds_t i = 0; i < count; ++i) {
            // A hang-up is read as well: it may come with data left, and the read that returns 0
            // is what marks the stream as ended.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (fds[i].fd == out[0]) outOpen = ReadSome(out[0], stdoutText, kMaxStdout);
            if (fds[i].fd == err[0]) errOpen = ReadSome(err[0], stderrText, kMaxStderr);
        }
        if (!exited) {
            siginfo_t info{};
            // WNOWAIT leaves the child unreaped, so wait4 below can still collect its status and
            // usage. While it runs, WNOHANG returns with si_pid still 0.
            if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
                exited = true;
                // Still a zombie, so its group id is not reused yet: end anything it left
                // behind, which would otherwise keep the pipes open.
                ::killpg(pid, SIGKILL);
            }
        }
    }
    // The child has not been reaped yet, so its id can't have passed to another process.
    if (timedOut) ::killpg(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (pidFd >= 0) ::close(pidFd);
    ::close(out[0]);
    ::close(err[0]);

    // User plus system time, in seconds.
    const double cpuUsed = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    using Kind = ReplayOutcome::Kind;
    // Tested before the status, because the kill above would otherwise read as a crash by signal
    // 9.
    if (timedOut)
        return {Kind::TimedOut, 0, "no answer within " + std::to_string(m_limits.wallSeconds) + " s of wall time", 0};
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        // SIGKILL counts as running out of CPU time only if that time was used up; after 3 of 60
        // seconds it came from elsewhere and is a failure.
        if (sig == SIGXCPU || (sig == SIGKILL && cpuUsed >= m_limits.cpuSeconds))
            return {Kind::TimedOut, 0, "past its " + std::to_string(cpu) + " s of CPU time", 0};
        return {Kind::Failed, 0,
                "ended by signal " + std::to_string(sig) + (stderrText.empty() ? "" : ": " + FirstLine(stderrText)), 0};
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 2) return {Kind::BadRecord, 0, FirstLine(stderrText), 0};
    // Includes 127, which the child gives when it could not exec.
    if (code != 0)
        return {Kind::Failed, 0,
                "exit code " + std::to_string(code) + (stderrText.empty() ? "" : ": " + FirstLine(stderrText)), 0};
    std::int64_t score = 0;
    std::string why;
    if (!ReadAnswer(stdoutText, version, score, why)) return {Kind::Failed, 0, why, 0};
    return {Kind::Scored, score, "", 0};
}

} // namespace board
