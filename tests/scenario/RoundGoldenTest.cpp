// The golden round: one seeded bot round played to game over, with every piece's type and where
// it was when the round ended, rounded to a hundredth of a unit, and hashed. Any change to the
// random draws (the round's own generator, or the shared one its seed comes from), the physics
// set-up, the pieces, the carrier or the bot changes the hash, and a seed must give this same
// round on every compiler and standard library (the random ranges are the game's own). The seed
// is one whose round has heavy pieces in it, so a change to how the types are drawn shows.
//
// After a change that is meant to change the round, print the new value and paste it below:
//   ZIBBO_PRINT_GOLDEN=1 build/tests/zibbo_tests_scenario --gtest_filter='RoundGolden.*'
#include "support/GameHarness.h"

#include "engine/core/GameObject.h"
#include "play/PlayScene.h"
#include "play/ZibboItem.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kGoldenHash = "81ac32724fe59fcf";
constexpr unsigned kSeed = 5;
constexpr float kAccuracy = 0.9f;

// FNV-1a, 64 bits, over a text made only of whole numbers: the same on every platform.
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

long Hundredths(float v) { return std::lround(static_cast<double>(v) * 100.0); }

} // namespace

TEST(RoundGolden, ASeededRoundEndsWithEveryPieceWhereItAlwaysDid) {
    GameHarness game([](Options& o) {
        o.seed = kSeed;
        o.autoplay = true;
        o.autoplayAccuracy = kAccuracy;
    });
    ASSERT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "GAMEOVER"}}, 600));
    // Read in the frame the round ended, before the landed pieces are thrown.
    auto* scene = engine::GameObject::FindObjectOfType<PlayScene>();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->ZibboItemList(), nullptr);
    std::string text = "score " + std::to_string(scene->Score()) + "\n";
    for (const ZibboItem* piece : *scene->ZibboItemList()) {
        engine::Vector3 p = piece->GetTransform().Position();
        text += std::string(piece->GetZibboType() == ZibboType::HEAVY ? "H " : "B ") + std::to_string(Hundredths(p.x)) +
                " " + std::to_string(Hundredths(p.y)) + "\n";
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, Fnv1a(text));
    if (std::getenv("ZIBBO_PRINT_GOLDEN"))
        std::printf("the golden round (score, then type, x and y of each piece in hundredths):\n%s"
                    "new golden hash: constexpr const char* kGoldenHash = \"%s\";\n",
                    text.c_str(), hash);
    EXPECT_GE(scene->Score(), 10) << "the golden round should be long enough to mean something";
    EXPECT_EQ(std::string(hash), kGoldenHash)
        << "the seeded round changed; if that is meant, update kGoldenHash (see the top of this file)\n"
        << text;
}
