#include "engine/core/Trace.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <cmath>
#include <cstdio>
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
};

TraceState& State() {
    static TraceState state;
    return state;
}

double Round(double v) { return std::round(v * 10000.0) / 10000.0; }

} // namespace

bool Trace::OpenFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        Log::Error("cannot write the trace file " + path);
        return false;
    }
    // Line-buffered: tools and tests watch the file while the game runs.
    std::setvbuf(f, nullptr, _IOLBF, 1 << 16);
    State().file.reset(f);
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
        std::fwrite(line.data(), 1, line.size(), s.file.get());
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
