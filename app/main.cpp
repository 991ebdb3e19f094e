// zibbo: the game. See README for the options, the trace and the input script formats.
#include "play/SimulationVersion.h"
#include "runner/GameRunner.h"
#include "runner/Options.h"
#include "runner/VerifyRound.h"

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

int main(int argc, char** argv) {
    // Skipping argv[0] leaves just the arguments, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = ParseOptions(args);
    if (auto* error = std::get_if<OptionsError>(&parsed)) {
        std::fprintf(stderr, "zibbo: %s\n%s", error->message.c_str(), UsageText().c_str());
        return 2;
    }
    Options options = std::get<Options>(parsed);
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.simulationVersion) {
        std::printf("%s\n", SimulationVersion());
        return 0;
    }
    // Help wins over the version, and both over verifying a round; none of the three builds a
    // GameRunner.
    if (!options.verifyRoundFile.empty()) return RunVerifyRound(options);
    GameRunner runner(options);
    // Run is reached only after Setup returns 0; another code becomes the exit status.
    if (int code = runner.Setup(); code != 0) return code;
    return runner.Run();
}
