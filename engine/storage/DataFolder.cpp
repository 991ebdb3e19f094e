#include "engine/storage/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace engine {
namespace {

int g_lockFd = -1;
bool g_readOnly = false;

} // namespace

bool DataFolder::Lock(const std::filesystem::path& dir) {
    Unlock();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Log::Error("cannot lock the data folder " + dir.string() + ": " + std::strerror(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
}

bool DataFolder::ReadOnly() { return g_readOnly; }

} // namespace engine
