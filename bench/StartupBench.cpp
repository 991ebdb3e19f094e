// Start-up: from process start to the first rendered frame, as a player waits for it. Runs the
// real executable (headless with the software renderer, and in a window where a display exists)
// and reads the first frame's time from its trace.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path Scratch() {
    auto dir = std::filesystem::temp_directory_path() / ("zibbo-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the game for one frame; returns the in-process first-frame time, or a negative value.
double RunOnce(bool window, double& wallMs) {
    auto dir = Scratch();
    std::string trace = (dir / "t.jsonl").string();
    std::vector<std::string> args{ZIBBO_BINARY, "--frames", "1", "--trace", trace, "--data-dir", (dir / "data").string(),
                                  "--assets", ZIBBO_ASSET_DIR};
    if (!window) args.insert(args.begin() + 1, {"--headless", "--render"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, ZIBBO_BINARY, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_discarded() && e.value("ev", "") == "first_frame") return e["ms"].get<double>();
    }
    return -1;
}

void Startup(benchmark::State& state, bool window) {
    if (window && !std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under Xvfb for the window figure)");
        return;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    double firstFrame = 0, wall = 0;
    int runs = 0;
    for (auto _ : state) {
        double w = 0;
        double ms = RunOnce(window, w);
        if (ms < 0) {
            state.SkipWithError("the game did not report its first frame");
            return;
        }
        firstFrame += ms, wall += w, ++runs;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["first_frame_ms"] = firstFrame / runs;
    state.counters["process_wall_ms"] = wall / runs;
}

} // namespace

BENCHMARK_CAPTURE(Startup, headless_render, false)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Startup, window, true)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
