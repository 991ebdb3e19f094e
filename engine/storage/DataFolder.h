#pragma once
// One game at a time writes a data folder. At start-up the program takes an advisory lock
// (flock) on the folder; a second game on the same folder does not get it and runs with its data
// read-only: it reads the saved values, plays, and saves nothing (the preference store and the
// local leaderboard check ReadOnly() before every write). The lock ends with the process.
// Main thread only.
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
};

} // namespace engine
