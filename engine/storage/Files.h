#pragma once
// Whole-file access for small files (preferences, caches, records). Nothing here throws: every
// failure is logged (engine::Log::Error, with the path and the system's reason) and reported by
// the return value. Safe on any thread as long as two threads do not write the same path.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
public:
    // True when anything (file, folder, ...) exists at `path`.
    static bool Exists(const std::filesystem::path& path);
    static bool IsDirectory(const std::filesystem::path& path);
    // Creates the folder and any missing parents; true when it exists afterwards.
    static bool CreateDirectories(const std::filesystem::path& path);

    // Larger files are refused by ReadAll unless the caller allows more.
    static constexpr std::size_t kDefaultMaxBytes = 16u << 20;

    // The whole file as bytes; no value when it cannot be read (a missing file is not logged).
    // Only a regular file (or a link to one) is read, and only up to `maxBytes`: a folder, a FIFO,
    // a device or anything larger is refused, logged, without blocking.
    static std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                              std::size_t maxBytes = kDefaultMaxBytes);
    // Replaces the file's contents in place. A failure part way can leave a partial file: use
    // WriteAtomic for anything that must survive a crash.
    static bool WriteAll(const std::filesystem::path& path, std::string_view bytes);
    // The one way the game writes a file that must survive a crash (saved data, the screenshot,
    // cached pictures, gallery pictures): writes a new temporary file next to `path` (a unique
    // name starting with TempPrefixFor(path), created exclusively, so a link or file planted there
    // is never followed or reused), flushes it to the disk (fsync), renames it over `path`, then
    // syncs the folder so the rename itself is on the disk. On any failure the previous file at
    // `path` is untouched and the temporary file is removed. Refused (false, logged) for a file
    // of the data folder while that folder is read-only for this run (DataFolder).
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view bytes);
    // Tests: called with each file and each folder WriteAtomic syncs, in order, on the writing
    // thread. Null: none. Set it only while no write is running.
    using SyncObserver = std::function<void(const std::filesystem::path& synced)>;
    static void SetSyncObserver(SyncObserver observer);
    // Adds `bytes` to the end of the file (made when missing) and syncs it. Only a regular file
    // is written: a link at `path` is never followed and a FIFO or device is refused without
    // blocking. A write cut short by a crash leaves what came before whole (with Append of whole
    // lines, at most the last line is cut). An empty `bytes` only checks that the file can be
    // written so.
    static bool Append(const std::filesystem::path& path, std::string_view bytes);
    // In the browser page: copies the page's saved files to the browser's storage (IndexedDB),
    // so they are still there after a reload; WriteAtomic does it after every save. Returns at
    // once (the copy finishes later). Elsewhere files are on the disk already: nothing to do.
    static void Persist();
    // Moves `from` to `to` (replacing a file there); true on success.
    static bool Rename(const std::filesystem::path& from, const std::filesystem::path& to);
    // Renames an unreadable file to "<file>.bad" (or ".bad.2", ".bad.3", ... so an older one is
    // kept too); the new path, or no value when it could not be moved.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);

    // Removes what WriteAtomic left in `folder` when the process was killed mid-write: entries
    // named "<name>.tmp.XXXXXX" (six characters), and the temporary names of earlier versions of
    // the game (".cache-PID-N.tmp" of the picture cache, "<name>.part" of the screenshot). Only
    // the entries themselves go: a link is unlinked, never followed. Call it only while no other
    // process writes the folder (DataFolder::Lock does). Returns how many were removed.
    static int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);
    // How the names of WriteAtomic's temporary files for `path` begin ("<path>.tmp.").
    static std::filesystem::path TempPrefixFor(const std::filesystem::path& path);
    // True for a name RemoveStaleTemporaryFiles would remove (a file name, not a path).
    static bool IsTemporaryName(std::string_view name);
};

} // namespace engine
