// leaderboard.json of the local game services: read, listed, and rewritten after a new score.
#include "FuzzSupport.h"

#include "engine/sdk/GameServicesLocal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ClearScratch();
    const auto file = fuzz::Scratch() / "leaderboard.json";
    fuzz::Write(file, data, size);
    engine::GameServicesLocal local(file);
    (void)local.BestScores("CgkI7rXk3ZoQEAIQAQ");
    local.ReportScore(12, "CgkI7rXk3ZoQEAIQAQ", nullptr);
    local.IncrementAchievement("a", 1, nullptr);
    engine::GameServicesLocal again(file);
    (void)again.BestScores("CgkI7rXk3ZoQEAIQAQ");
    return 0;
}
