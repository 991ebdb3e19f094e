#include "engine/core/Trace.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct TraceState {
    std::unique_ptr<std::FILE, FileCloser> file;
    std::vector<std::pair<int, Trace::Listener>> listeners;
    int nextId = 1;
    int depth = 0;
    bool writeFailed = false;
};

TraceState& State() {
    static TraceState state;
    return state;
}

double Round(double v) { return std::round(v * 10000.0) / 10000.0; }

} // namespace

bool Trace::OpenFile(const std::string& path) {
    std::string error;
    if (OpenFile(path, error)) return true;
    Log::Error(error);
    return false;
}

bool Trace::OpenFile(const std::string& path, std::string& error) {
    error = "cannot write the trace file " + path;
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of holding up the start.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        error += std::string(": ") + (errno == ENXIO ? "a FIFO that nobody reads" : std::strerror(errno));
        return false;
    }
    struct stat st {};
    bool usable = ::fstat(fd, &st) == 0;
#ifndef __EMSCRIPTEN__ // the page's trace goes to the browser's console through its own device
    usable = usable && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || ::isatty(fd));
#endif
    if (!usable || (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        error += ": not a file, a pipe or a terminal";
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "w");
    if (!f) {
        ::close(fd);
        return false;
    }
    // Line-buffered: tools and tests watch the file while the game runs.
    std::setvbuf(f, nullptr, _IOLBF, 1 << 16);
    State().file.reset(f);
    State().writeFailed = false;
    return true;
}

void Trace::CloseFile() { State().file.reset(); }

int Trace::AddListener(Listener listener) {
    auto& s = State();
    s.listeners.emplace_back(s.nextId, std::move(listener));
    return s.nextId++;
}

void Trace::RemoveListener(int id) {
    auto& l = State().listeners;
    std::erase_if(l, [id](const auto& p) { return p.first == id; });
}

bool Trace::Active() { return State().file || !State().listeners.empty(); }

void Trace::Emit(std::string_view ev, nlohmann::json fields) {
    auto& s = State();
    if (!Active()) return;
    nlohmann::json event = nlohmann::json::object();
    event["f"] = Time::FrameCount();
    event["t"] = Round(Time::UnscaledTime());
    event["gt"] = Round(Time::GameTime());
    event["ev"] = ev;
    if (fields.is_object()) event.update(fields);
    if (s.file) {
        // The file keeps the stamp and the event's name first, so lines read well by eye.
        nlohmann::ordered_json ordered;
        for (const char* key : {"f", "t", "gt", "ev"}) ordered[key] = event[key];
        for (auto& [key, value] : event.items())
            if (key != "f" && key != "t" && key != "gt" && key != "ev") ordered[key] = value;
        std::string line = ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        line.push_back('\n');
        if (std::fwrite(line.data(), 1, line.size(), s.file.get()) != line.size() && !s.writeFailed) {
            s.writeFailed = true;
            Log::Error(std::string("the trace file cannot be written (") + std::strerror(errno) +
                       "); later events are lost");
        }
    }
    // A listener may emit events of its own or remove itself: iterate over a copy.
    if (s.depth > 8) return;
    ++s.depth;
    auto listeners = s.listeners;
    for (auto& [id, fn] : listeners) fn(event);
    --s.depth;
}

void Trace::Reset() {
    auto& s = State();
    s.file.reset();
    s.listeners.clear();
}

} // namespace engine
