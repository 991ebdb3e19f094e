// Saved data survives the game being killed (SIGKILL) at any moment: the game plays autoplay
// rounds, writing prefs.json and leaderboard.json after every round, and is killed at random
// moments (seeded, so a failure names a repeatable sequence of delays). After every kill both
// files must parse, nothing may have been set aside as unreadable, and neither the best score in
// the preferences nor the leaderboard's best may have gone down. Bounded to about 30 seconds.
#include "core/EncryptPlayerPrefs.h"
#include "core/NumberText.h"
#include "engine/storage/PrefStore.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

using testkit::TempFolder;

namespace {

pid_t StartGame(const std::filesystem::path& dataDir, unsigned seed) {
    const std::string seedText = std::to_string(seed), data = dataDir.string();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::execl(ZIBBO_BINARY, ZIBBO_BINARY, "--headless", "--autoplay", "--dt", "0.05", "--seconds", "100000",
            "--seed", seedText.c_str(), "--data-dir", data.c_str(), "--assets", ZIBBO_ASSET_DIR,
            static_cast<char*>(nullptr));
    ::_exit(127);
}

std::string Read(const std::filesystem::path& file) {
    return std::filesystem::exists(file) ? TempFolder::Read(file) : std::string();
}

} // namespace

TEST(KillSafety, SavedDataSurvivesSigkillAtAnyMoment) {
    TempFolder dir;
    const unsigned seed = 20261223;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(5, 700);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::int64_t prefsBest = 0, boardBest = 0;
    int kills = 0;
    while (kills < 250 && std::chrono::steady_clock::now() < deadline) {
        const pid_t pid = StartGame(dir.Path(), seed + kills);
        ASSERT_GT(pid, 0);
        const int delay = delayMs(random);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++kills;
        SCOPED_TRACE("kill " + std::to_string(kills) + " after " + std::to_string(delay) + " ms");
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself (status " << status << ")";

        const std::string prefs = Read(dir / "prefs.json");
        if (!prefs.empty()) {
            ASSERT_TRUE(nlohmann::json::accept(prefs)) << prefs;
            engine::PrefStore store = engine::PrefStore::Open(dir.Path());
            // The first start-up writes the sound setting first: a kill just then leaves no best yet.
            const auto best = EncryptPlayerPrefs(store).GetString("BEST_SCORE");
            ASSERT_TRUE(best.has_value() || prefsBest == 0) << "the best score was lost";
            const std::int64_t value = best ? ParseInt32(*best).value_or(-1) : 0;
            ASSERT_GE(value, prefsBest) << "the best score went down";
            prefsBest = value;
        }
        const std::string board = Read(dir / "leaderboard.json");
        if (!board.empty()) {
            ASSERT_TRUE(nlohmann::json::accept(board)) << board;
            std::int64_t best = 0;
            const auto doc = nlohmann::json::parse(board);
            for (const auto& [id, b] : doc["boards"].items())
                best = std::max(best, b.value("best", std::int64_t{0}));
            ASSERT_GE(best, boardBest) << "the leaderboard's best went down";
            boardBest = best;
        }
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            ASSERT_EQ(e.path().string().find(".bad"), std::string::npos) << "set aside: " << e.path();
    }
    EXPECT_GE(kills, 20);
    EXPECT_GT(boardBest, 0) << "no round was finished between the kills";
    std::printf("killed %d times; best score %lld, leaderboard best %lld\n", kills,
                static_cast<long long>(prefsBest), static_cast<long long>(boardBest));
}

// The next start that owns the folder clears what the killed saves left behind.
TEST(KillSafety, TheNextStartRemovesWhatAKilledSaveLeft) {
    TempFolder dir;
    TempFolder::Write(dir / "prefs.json.tmp.a1b2c3", "{\"half");
    TempFolder::Write(dir / "leaderboard.json.tmp.d4e5f6", "{");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(ZIBBO_BINARY, ZIBBO_BINARY, "--headless", "--frames", "3", "--data-dir", dir.Path().c_str(),
                "--assets", ZIBBO_ASSET_DIR, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (const std::string& name : dir.Names())
        EXPECT_EQ(name.find(".tmp."), std::string::npos) << name << " was left behind";
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json"));
}
