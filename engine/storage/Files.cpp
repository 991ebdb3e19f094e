#include "engine/storage/Files.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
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

void LogFailure(std::string_view what, const std::filesystem::path& path, int error) {
    Log::Error(std::string(what) + " " + path.string() + ": " + std::strerror(error));
}

// Writes, flushes and syncs; closes the file itself so a failing close (a late write error on
// some file systems) is reported too.
bool WriteAndClose(FilePtr file, std::string_view bytes, bool sync, const std::filesystem::path& path) {
    std::FILE* f = file.release();
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    if (ok && sync) ok = ::fsync(::fileno(f)) == 0;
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
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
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

std::optional<std::string> Files::ReadAll(const std::filesystem::path& path) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        if (errno != ENOENT) LogFailure("cannot read", path, errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        bytes.append(buffer, n);
    // A folder opens fine but fails on the first read.
    if (std::ferror(f.get())) {
        LogFailure("cannot read", path, errno);
        return std::nullopt;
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

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path temp = TempPathFor(path);
    FilePtr f(std::fopen(temp.c_str(), "wb"));
    if (!f) {
        LogFailure("cannot write", temp, errno);
        return false;
    }
    if (!WriteAndClose(std::move(f), bytes, true, temp)) {
        std::remove(temp.c_str());
        return false;
    }
    if (!Rename(temp, path)) {
        std::remove(temp.c_str());
        return false;
    }
    SyncFolder(path.parent_path());
#ifdef __EMSCRIPTEN__
    // In the page the files live in memory; the page's shell copies them to the browser's
    // storage (IndexedDB), so the saved data is still there after a reload.
    emscripten_run_script("if (typeof Module.persistSavedData === 'function') Module.persistSavedData();");
#endif
    return true;
}

bool Files::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    Log::Error("cannot move " + from.string() + " to " + to.string() + ": " + std::strerror(errno));
    return false;
}

std::filesystem::path Files::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

std::optional<std::filesystem::path> Files::MoveAside(const std::filesystem::path& path) {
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
