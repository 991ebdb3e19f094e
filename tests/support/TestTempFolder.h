#pragma once
// Test helpers for code that writes files: a fresh, empty folder under the system's temporary
// folder, removed with everything in it at the end of the scope; a full disk; a read-only folder;
// a capture of standard error. Shared by the storage, saved-data, service and scenario tests.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <csignal>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <algorithm>

namespace testkit {

// While it lives, no file of this process can grow past `bytes`: writes fail with EFBIG as they
// would on a full disk (SIGXFSZ is ignored meanwhile).
class DiskFull {
public:
    explicit DiskFull(rlim_t bytes = 0) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFull() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = SIG_DFL;
};

// While it lives, `folder` cannot be written by this thread, as a read-only data folder cannot:
// its permissions are r-x, and a thread running as root also gives up CAP_DAC_OVERRIDE, the
// capability that lets root write where the permissions say no (it stays in the permitted set and
// is taken back at the end). Capabilities belong to a thread, so the writes under test must run on
// the thread that made it. Holds() checks by trying to create a file.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
        std::error_code ec;
        m_saved = std::filesystem::status(m_folder, ec).permissions();
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec, ec);
        m_dropped = SetDacOverride(false);
    }
    ~ReadOnlyFolder() {
        if (m_dropped) SetDacOverride(true);
        std::error_code ec;
        std::filesystem::permissions(m_folder, m_saved, ec);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // True when a new file cannot be made in the folder.
    bool Holds() const {
        const std::filesystem::path probe = m_folder / "write-probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    // Raises or lowers CAP_DAC_OVERRIDE in this thread's effective set; false when the thread
    // does not hold it (an ordinary user: the permissions alone do the job).
    static bool SetDacOverride(bool on) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, data) != 0) return false;
        auto& set = data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)];
        const auto bit = CAP_TO_MASK(CAP_DAC_OVERRIDE);
        if (!(set.permitted & bit)) return false;
        if (on)
            set.effective |= bit;
        else
            set.effective &= ~bit;
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    std::filesystem::path m_folder;
    std::filesystem::perms m_saved = std::filesystem::perms::owner_all;
    bool m_dropped = false;
};

// Collects what is written to standard error while it lives, through a pipe (so it works while a
// DiskFull is in force; up to the pipe's 64 KiB).
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        m_saved = ::dup(2);
        if (::pipe(m_pipe) == 0) ::dup2(m_pipe[1], 2);
    }
    ~StderrCapture() { Take(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    // Stops capturing and returns the text.
    std::string Take() {
        if (m_saved < 0) return m_text;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        ::close(m_pipe[1]);
        m_saved = -1;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0) m_text.append(buffer, static_cast<std::size_t>(n));
        ::close(m_pipe[0]);
        return m_text;
    }

private:
    int m_saved = -1;
    int m_pipe[2] = {-1, -1};
    std::string m_text;
};

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zibbo-storage-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        // Undo any read-only mode a test left, or the removal fails.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // The names of the files in the folder, sorted (WriteAtomic leaves no temporary file behind).
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};

} // namespace testkit
