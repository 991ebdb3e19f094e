#include "engine/render/ScreenshotWriter.h"

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/Png.h"

#include <SDL_image.h>

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

ScreenshotWriter::Finished Write(const std::string& path, SDL_Surface* frame) {
    ScreenshotWriter::Finished result{path, frame->w, frame->h, false, {}};
    std::filesystem::path target(path);
    std::error_code ec;
    if (target.has_parent_path() && !DataFolder::Holds(target))
        std::filesystem::create_directories(target.parent_path(), ec);
    // The one durable way: a reader never finds half a picture under the real name, and a failed
    // write (a full disk) keeps the previous picture.
    std::optional<std::string> png = Png::Encode(frame, result.error);
    if (png && Files::WriteAtomic(target, *png)) {
        result.written = true;
    } else {
        if (png) result.error = DataFolder::Holds(target) ? "the data folder is read-only" : "cannot write the file";
        Log::Error("the screenshot " + path + " was not written (" + result.error + "); the previous one is kept");
    }
    return result;
}

} // namespace

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void ScreenshotWriter::Submit(std::string path, SurfacePtr frame) {
#ifdef __EMSCRIPTEN__
    // The page has one thread: the picture is written at once (to the page's memory, so it is
    // quick), and still reported through TakeFinished like a finished background write.
    IMG_Init(IMG_INIT_PNG);
    m_finished.push_back(Write(path, frame.get()));
    return;
#endif
    // SDL_image keeps its start-up state unguarded: start PNG support here, before the worker
    // thread saves while the main thread may be decoding.
    if (!m_thread.joinable()) IMG_Init(IMG_INIT_PNG);
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back({std::move(path), std::move(frame)});
        ++m_busy;
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

bool ScreenshotWriter::TakeFinished(std::vector<Finished>& out) {
    std::lock_guard lock(m_mutex);
    if (m_finished.empty()) return false;
    for (auto& f : m_finished)
        out.push_back(std::move(f));
    m_finished.clear();
    return true;
}

void ScreenshotWriter::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_busy == 0; });
}

void ScreenshotWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) return; // stopping with nothing left to write
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();

        Finished result = Write(job.path, job.frame.get());
        job.frame.reset();

        lock.lock();
        m_finished.push_back(std::move(result));
        if (--m_busy == 0) m_idle.notify_all();
    }
}

} // namespace engine
