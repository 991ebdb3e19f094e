#pragma once
// One game at a time writes a data folder. At start-up the program takes an advisory lock
// (flock) on the folder; a second game on the same folder does not get it and runs with its data
// read-only: it reads the saved values, plays, and writes nothing into the folder: not the saved
// data, the screenshot, cached pictures or analytics (the writers check ReadOnly(), and
// Files::WriteAtomic refuses every file the folder Holds()). The lock ends with the process.
// Lock, Unlock and SetReadOnly on the main thread, before or after the writers' threads run;
// ReadOnly and Holds on any thread.
#include <filesystem>

namespace engine {

class DataFolder {
public:
    // Locks `dir` for this process and removes the temporary files an interrupted save left
    // there (Files::RemoveStaleTemporaryFiles). True when the lock is held afterwards; false when another
    // process holds it (ReadOnly() is then true) or the folder cannot be opened (logged; writes
    // stay allowed, as without a lock).
    static bool Lock(const std::filesystem::path& dir);
    // Drops the lock and the read-only state (tests, and the end of a run).
    static void Unlock();
    // True while the data of this run must not be written.
    static bool ReadOnly();
    static void SetReadOnly(bool readOnly);
    // True when `path` lies in the data folder (or a folder inside it) while that folder is
    // read-only; with no folder known (SetReadOnly alone), every path while read-only.
    static bool Holds(const std::filesystem::path& path);
};

} // namespace engine
