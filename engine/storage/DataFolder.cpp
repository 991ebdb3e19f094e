/*
 * Takes a process-wide flock on one folder and answers whether files in it may be written. Lock
 * records the folder's canonical name before trying the lock; if another holder has it, the
 * read-only flag goes up and Holds compares paths with that name. Only the flag is atomic, so the
 * name must not change while other threads call Holds.
 */
#include "engine/storage/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace engine {
namespace {

int g_lockFd = -1;
std::atomic<bool> g_readOnly{false};
std::filesystem::path g_folder; // as the file system names it (canonical)

std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path out = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path.lexically_normal() : out;
}

} // namespace

bool DataFolder::Lock(const std::filesystem::path& dir) {
    Unlock();
    g_folder = Canonical(dir);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Log::Error("cannot lock the data folder " + dir.string() + ": " + std::strerror(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close() may overwrite errno, so the reason is saved first; EWOULDBLOCK means someone
        // else holds the lock.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            g_readOnly = true;
            return false;
        }
        Log::Error("cannot lock the data folder " + dir.string() + ": " + std::strerror(error));
        return false;
    }
    g_lockFd = fd;
    // Ours alone now: what a killed run left half-written can go.
    Files::RemoveStaleTemporaryFiles(dir);
    return true;
}

void DataFolder::Unlock() {
    if (g_lockFd >= 0) ::close(g_lockFd);
    g_lockFd = -1;
    g_readOnly = false;
    g_folder.clear();
}

bool DataFolder::ReadOnly() { return g_readOnly; }

void DataFolder::SetReadOnly(bool readOnly) { g_readOnly = readOnly; }

bool DataFolder::Holds(const std::filesystem::path& path) {
    if (!g_readOnly) return false;
    if (g_folder.empty()) return true;
    // The parent is resolved, not the file, so a link is judged by the folder it stands in.
    const std::filesystem::path folder = Canonical(path.has_parent_path() ? path.parent_path() : ".");
    // Compared name by name, not as text: /a/data2 does not count as inside /a/data.
    auto f = folder.begin();
    for (auto d = g_folder.begin(); d != g_folder.end(); ++d, ++f)
        if (f == folder.end() || *f != *d) return false;
    return true;
}

} // namespace engine
