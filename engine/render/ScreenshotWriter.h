#pragma once
// Writes captured frames to PNG files on a worker thread of its own, so the frame loop never
// waits on the disk. Submit and TakeFinished are called from the main thread.
#include "engine/render/SurfacePtr.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class ScreenshotWriter {
public:
    struct Finished {
        std::string path;
        int width = 0, height = 0;
        bool written = false;
        std::string error; // why it was not written
    };
    ScreenshotWriter() = default;
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;
    ~ScreenshotWriter(); // finishes the queued writes first

    // Queues `frame` to be written to `path` (Files::WriteAtomic: a failed write keeps the file
    // that was there).
    void Submit(std::string path, SurfacePtr frame);
    // Moves the writes finished since the last call into `out`; false when there were none.
    bool TakeFinished(std::vector<Finished>& out);
    // Blocks until every queued write is done (tests, shutdown).
    void WaitIdle();

private:
    struct Job {
        std::string path;
        SurfacePtr frame;
    };
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    std::vector<Finished> m_finished;
    int m_busy = 0;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace engine
