#include "engine/storage/Files.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

namespace engine {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

Files::SyncObserver& Observer() {
    static Files::SyncObserver observer;
    return observer;
}

void Synced(const std::filesystem::path& what) {
    if (Observer()) Observer()(what);
}

void LogFailure(std::string_view what, const std::filesystem::path& path, int error) {
    Log::Error(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// Writes, flushes and syncs; closes the file itself so a failing close (a late write error on
// some file systems) is reported too.
bool WriteAndClose(FilePtr file, std::string_view bytes, bool sync, const std::filesystem::path& path) {
    std::FILE* f = file.release();
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    if (ok && sync) {
        ok = ::fsync(::fileno(f)) == 0;
        if (ok) Synced(path);
    }
    int error = errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) LogFailure("cannot write", path, error);
    return ok;
}

// Makes the rename itself durable; a folder that cannot be synced is not a failure of the write.
void SyncFolder(const std::filesystem::path& folder) {
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) == 0) Synced(dir);
    ::close(fd);
}

} // namespace

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

bool Files::IsDirectory(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool Files::CreateDirectories(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (IsDirectory(path)) return true;
    Log::Error("cannot create the folder " + path.string() + ": " + ec.message());
    return false;
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& path, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) LogFailure("cannot read", path, errno);
        return std::nullopt;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        LogFailure("cannot read", path, errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        Log::Error("cannot read " + path.string() + ": not a regular file");
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        Log::Error("cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes");
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            LogFailure("cannot read", path, errno);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read.
        if (bytes.size() > maxBytes) {
            Log::Error("cannot read " + path.string() + ": larger than " + std::to_string(maxBytes) + " bytes");
            return std::nullopt;
        }
    }
    return bytes;
}

bool Files::WriteAll(const std::filesystem::path& path, std::string_view bytes) {
    FilePtr f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        LogFailure("cannot write", path, errno);
        return false;
    }
    return WriteAndClose(std::move(f), bytes, false, path);
}

bool Files::Append(const std::filesystem::path& path, std::string_view bytes) {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of hanging.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        LogFailure("cannot write", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        Log::Error("cannot write " + path.string() + ": not a regular file");
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FilePtr f(::fdopen(fd, "ab"));
    if (!f) {
        LogFailure("cannot write", path, errno);
        ::close(fd);
        return false;
    }
    return WriteAndClose(std::move(f), bytes, !bytes.empty(), path);
}

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view bytes) {
    if (DataFolder::Holds(path)) {
        Log::Error("not writing " + path.string() + ": the data folder is read-only for this run");
        return false;
    }
    // mkstemp creates the file with O_CREAT | O_EXCL: a name that exists (a planted link
    // included) is never opened, another name is tried instead.
    std::string name = TempPrefixFor(path).string() + "XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        LogFailure("cannot write", TempPrefixFor(path).string() + "*", errno);
        return false;
    }
    const std::filesystem::path temp = name;
    FilePtr f(::fdopen(fd, "wb"));
    if (!f) {
        LogFailure("cannot write", temp, errno);
        ::close(fd);
        ::unlink(name.c_str());
        return false;
    }
    if (!WriteAndClose(std::move(f), bytes, true, temp)) {
        ::unlink(name.c_str());
        return false;
    }
    if (!Rename(temp, path)) {
        ::unlink(name.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
    Persist();
    return true;
}

void Files::SetSyncObserver(SyncObserver observer) {
    Observer() = std::move(observer);
}

void Files::Persist() {
#ifdef __EMSCRIPTEN__
    // In the page the files live in memory; the page's shell copies them to the browser's
    // storage (IndexedDB), so the saved data is still there after a reload.
    emscripten_run_script("if (typeof Module.persistSavedData === 'function') Module.persistSavedData();");
#endif
}

#ifdef __EMSCRIPTEN__
// The page's shell has finished copying the saved data to the browser's storage, with no copy
// left to make: `stored` 1 when it is all there, 0 when the browser refused it.
extern "C" EMSCRIPTEN_KEEPALIVE void zibbo_web_saved_data_stored(int stored) {
    Trace::Emit("data_stored", {{"stored", stored != 0}});
}
#endif

bool Files::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    Log::Error("cannot move " + from.string() + " to " + to.string() + ": " + std::strerror(errno));
    return false;
}

int Files::RemoveStaleTemporaryFiles(const std::filesystem::path& folder) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!IsTemporaryName(entry.path().filename().string())) continue;
        if (entry.symlink_status(ec).type() == std::filesystem::file_type::directory) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    if (removed > 0)
        Log::Info("removed " + std::to_string(removed) + " temporary files left by an interrupted save in " +
                  folder.string());
    return removed;
}

bool Files::IsTemporaryName(std::string_view name) {
    const auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // "<name>.tmp.XXXXXX": WriteAtomic's.
    const auto at = name.rfind(".tmp.");
    if (at != std::string_view::npos && at > 0 && name.size() == at + 5 + 6) return true;
    // ".cache-PID-N.tmp": the picture cache's before it wrote through WriteAtomic.
    if (name.starts_with(".cache-") && name.ends_with(".tmp")) {
        const std::string_view middle = name.substr(7, name.size() - 7 - 4);
        const auto dash = middle.find('-');
        if (dash != std::string_view::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1)))
            return true;
    }
    // "<name>.part": the screenshot's before it wrote through WriteAtomic.
    return name.size() > 5 && name.ends_with(".part");
}

std::filesystem::path Files::TempPrefixFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp.";
    return temp;
}

std::optional<std::filesystem::path> Files::MoveAside(const std::filesystem::path& path) {
    if (DataFolder::Holds(path)) return std::nullopt;
    std::filesystem::path aside = path;
    aside += ".bad";
    for (int n = 2; Exists(aside); ++n) {
        if (n > 1000) return std::nullopt;
        aside = path;
        aside += ".bad." + std::to_string(n);
    }
    if (!Rename(path, aside)) return std::nullopt;
    return aside;
}

} // namespace engine
