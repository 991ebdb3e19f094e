// A round the game itself played, reported to the board and replayed by the game's own
// replayer (zibbo --verify-round): accepted with the score the game showed, and refused once
// its claimed score is raised by one, once a tap is changed, and once it names another build.
#include "BoardTestKit.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace boardtest {
namespace {

// The game of this tree; ZIBBO_BOARD_TEST_GAME names another build.
std::string GameBinary() {
    const char* other = std::getenv("ZIBBO_BOARD_TEST_GAME");
    return other && *other ? other : ZIBBO_BINARY;
}

// Runs a program with `env` added to the environment; its standard output goes to `out`, its
// standard error to `out` with ".err" added.
int RunProgram(std::vector<std::string> argv, const std::vector<std::string>& env, const std::filesystem::path& out) {
    std::vector<std::string> environment = env;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    std::vector<char*> args, envp;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = ::open((out.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, 1);
        ::dup2(err, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(fd);
    ::close(err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BoardGame, TheGamesOwnRoundIsAcceptedAndAForgedOneIsNot) {
    const std::string game = GameBinary();
    const std::filesystem::path dir = MakeTempDir("game");
    ASSERT_EQ(RunProgram({game, "--help"}, {}, dir / "help"), 0);
    if (Slurp(dir / "help").find("--verify-round") == std::string::npos)
        GTEST_SKIP() << "this build of the game has no --verify-round yet";
    ASSERT_EQ(RunProgram({game, "--simulation-version"}, {}, dir / "version"), 0);
    std::string version = Slurp(dir / "version");
    version.erase(version.find_last_not_of("\n ") + 1);

    // One bot round, headless, with its record.
    for (const char* sub : {"config", "xdg", "runtime"})
        std::filesystem::create_directories(dir / sub);
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + (dir / "config").string(),
                                          "XDG_DATA_HOME=" + (dir / "xdg").string(),
                                          "XDG_RUNTIME_DIR=" + (dir / "runtime").string(), "SDL_VIDEODRIVER=dummy",
                                          "SDL_AUDIODRIVER=dummy"};
    ASSERT_EQ(RunProgram({game, "--headless", "--autoplay=0.9", "--seed", "31", "--seconds", "60", "--data-dir",
                   (dir / "data").string(), "--trace", (dir / "trace.jsonl").string(), "--round-record",
                   (dir / "rounds.jsonl").string()},
                  env, dir / "game.out"),
              0);
    std::ifstream rounds(dir / "rounds.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(rounds, line)) << "the bot finished no round";
    const json record = json::parse(line);
    std::int64_t shown = -1;
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string event; shown < 0 && std::getline(trace, event);) {
        const json e = json::parse(event, nullptr, false);
        if (e.is_object() && e.value("ev", "") == "result") shown = std::stoll(e["score"].get<std::string>());
    }
    ASSERT_EQ(record["score"], shown) << "the record's score is not the one the result screen showed";
    ASSERT_EQ(record["version"], version);

#ifdef ZIBBO_BOARD_SANITIZED
    const char* memory = "0"; // a sanitized game cannot start under an address-space limit
#else
    const char* memory = "1024";
#endif
    Board b({"--replayer", version + "=" + game + " --verify-round", "--replay-memory", memory, "--replay-wall", "120",
             "--replay-cpu", "60"});
    const SignedIn ann = b.SignIn("Ann");
    // The game drew this round's seed itself; here the board is made to have issued it to Ann.
    {
        auto db = b.OpenDatabase();
        auto c = db->Take();
        c->Exec("INSERT INTO seeds (player_id, seed, expires) VALUES ($1, $2, $3)",
                {std::stoll(ann.id), record["seed"].get<std::int64_t>(), std::int64_t{1} << 50});
    }
    json raised = record;
    raised["score"] = shown + 1;
    json tapChanged = record;
    ASSERT_GT(tapChanged["taps"].size(), 1u);
    ASSERT_GT(tapChanged["taps"][0].get<int>(), 0);
    tapChanged["taps"][0] = 0; // on READY's frame, where the fox holds nothing: one piece fewer
    json otherBuild = record;
    otherBuild["version"] = "zibbo-linux-x86_64-0000000000000000";
    const std::string board = record["board"];

    EXPECT_EQ(b.Report(ann, raised, board).reason(), "score_mismatch");
    EXPECT_EQ(b.Report(ann, tapChanged, board).reason(), "score_mismatch");
    EXPECT_EQ(b.Report(ann, otherBuild, board).reason(), "unknown_build");
    const Reply accepted = b.Report(ann, record, board);
    ASSERT_EQ(accepted.status, 200) << accepted.text << b.process().Log();
    EXPECT_EQ(accepted.body["score"], shown);
    EXPECT_EQ(b.Report(ann, raised, board).reason(), "seed_used");
    const Reply listed = b.client().Get("/v1/boards/" + board + "/scores");
    ASSERT_EQ(listed.body["scores"].size(), 1u) << listed.text;
    EXPECT_EQ(listed.body["scores"][0]["score"], shown);
    EXPECT_EQ(listed.body["scores"][0]["name"], "Ann");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace boardtest
