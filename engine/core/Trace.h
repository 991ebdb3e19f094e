#pragma once
// The event trace: one JSON object per observable event, each stamped with the frame number
// ("f"), unscaled seconds since start ("t") and scaled seconds ("gt"). It is written as JSON lines
// to a file (--trace) and offered to in-process listeners (scripted input, tests).
// Main thread only.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Trace {
public:
    using Listener = std::function<void(const nlohmann::json& event)>;

    // Starts writing to `path`: a regular file (made or emptied), a pipe or FIFO that has a reader,
    // or a terminal. Returns false, with the reason in `error`, for anything else (a FIFO without
    // a reader, which would hold up the start; a device such as /dev/full, whose writes all fail)
    // and traces nothing to a file then. A write that fails later is logged once.
    static bool OpenFile(const std::string& path, std::string& error);
    static bool OpenFile(const std::string& path);
    static void CloseFile();

    // Listeners get every event after it is stamped. The id removes it again.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // True when anybody listens; callers may skip building costly fields otherwise.
    static bool Active();

    // Emits {"f":..,"t":..,"gt":..,"ev":ev, ...fields}.
    static void Emit(std::string_view ev, nlohmann::json fields = nlohmann::json::object());

    // Drops the file and every listener (between tests).
    static void Reset();
};

} // namespace engine
