// A stand-in replayer for the board's tests: answers as a replayer does, with a "score" that
// is the record's number of taps, or misbehaves in the way its first argument says.
//   fake_replayer MODE [DIR] RECORD
//   taps     {"version": the record's, "score": number of taps}
//   reject   exit code 2, a message on stderr (a bad record)
//   crash    abort()
//   garbage  prints a line that is not the answer
//   other    answers for another simulation version
//   hang     never answers (until the wall-time limit)
//   spin     burns CPU (until the CPU limit)
//   hog      takes memory (until the address-space limit)
//   hold DIR makes DIR/started, waits for DIR/release, then answers as taps
// Each misbehaviour stops by itself after a minute, so a board that fails to end it cannot
// leave it running.
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

int Answer(const nlohmann::json& record, const std::string& version) {
    std::cout << nlohmann::json{{"version", version}, {"score", record.at("taps").size()}}.dump() << std::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: fake_replayer MODE [DIR] RECORD\n";
        return 64;
    }
    const std::string mode = argv[1];
    std::ifstream in(argv[argc - 1]);
    const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    if (record.is_discarded() || !record.contains("taps")) {
        std::cerr << "fake_replayer: not a round record\n";
        return 2;
    }
    const std::string version = record.value("version", "");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    if (mode == "taps") return Answer(record, version);
    if (mode == "reject") {
        std::cerr << "fake_replayer: this record cannot be played\n";
        return 2;
    }
    if (mode == "crash") std::abort();
    if (mode == "garbage") {
        std::cout << "Segmentation fault? no: just words\n";
        return 0;
    }
    if (mode == "other") return Answer(record, "someone-else-1");
    if (mode == "hang") {
        alarm(60);
        pause();
        return 1;
    }
    if (mode == "spin") {
        volatile std::uint64_t n = 0;
        while (std::chrono::steady_clock::now() < giveUp)
            for (int i = 0; i < 1000000; ++i) n = n + 1;
        return Answer(record, version);
    }
    if (mode == "hog") {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 256; ++i) { // 4 GiB at most
            blocks.emplace_back(new char[16 << 20]);
            std::memset(blocks.back().get(), 1, 16 << 20);
        }
        return Answer(record, version);
    }
    if (mode == "hold" && argc == 4) {
        const std::filesystem::path dir = argv[2];
        std::ofstream(dir / "started") << "1";
        while (!std::filesystem::exists(dir / "release") && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Answer(record, version);
    }
    std::cerr << "fake_replayer: unknown mode " << mode << "\n";
    return 64;
}
