// Every sound the build generates: present, loadable by both backends with the same length,
// of a plausible length, below full scale so mixing never clips, and the loops seamless
// (both ends near zero, so no click where the loop wraps).
#include "AudioTestFiles.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendSilent.h"

#include <cmath>
#include <filesystem>

using namespace engine;

namespace {

struct Expected {
    const char* name;
    AudioKind kind;
    double minSeconds, maxSeconds;
    bool loops;
};

constexpr double kEffectMax = 3.0;
const Expected kSounds[] = {
    {"bgm_opening", AudioKind::Music, 2, 6, false},
    {"bgm_main", AudioKind::Music, 30, 120, true},
    {"bgm_gameover", AudioKind::Music, 2, 6, false},
    {"sfx_result_best_score", AudioKind::Effect, 0.5, kEffectMax, false},
    {"sfx_disperse", AudioKind::Effect, 0.2, kEffectMax, false},
    {"sfx_fail", AudioKind::Effect, 0.2, kEffectMax, false},
    {"sfx_fox_tail", AudioKind::Effect, 1, 2, true},
    {"sfx_result_gameover", AudioKind::Effect, 0.3, kEffectMax, false},
    {"sfx_new_zibbo", AudioKind::Effect, 0.1, kEffectMax, false},
    {"sfx_zibbo_fall", AudioKind::Effect, 0.05, kEffectMax, false},
    {"sfx_zibbo_landing", AudioKind::Effect, 0.05, kEffectMax, false},
    {"sfx_btn_common", AudioKind::Effect, 0.02, 0.5, false},
    {"sfx_heavy_zibbo_fall", AudioKind::Effect, 0.05, kEffectMax, false},
    {"sfx_heavy_zibbo_landing", AudioKind::Effect, 0.05, kEffectMax, false},
    {"sfx_result_best_score_loop", AudioKind::Effect, 1.5, 2.5, true},
};

double Dbfs(int sample) {
    return 20 * std::log10(std::max(sample, 1) / 32768.0);
}

} // namespace

TEST(GeneratedSounds, AllLoadWithPlausibleLengthsAndSafeLevelsAndSeamlessLoops) {
    audiotest::UseDummyDriver();
    Audio::Init(false);
    ASSERT_EQ(Audio::Backend().Name(), "sdl");
    AudioBackendSilent silent;
    const std::filesystem::path dir = std::filesystem::path(ZIBBO_ASSET_DIR) / "sound";
    for (const Expected& e : kSounds) {
        SCOPED_TRACE(e.name);
        const std::string path = (dir / (std::string(e.name) + ".wav")).string();
        ASSERT_TRUE(std::filesystem::exists(path));
        auto mixed = Audio::Backend().Load(path, e.kind);
        auto headerOnly = silent.Load(path, e.kind);
        ASSERT_TRUE(mixed && headerOnly);
        EXPECT_EQ(mixed->Name(), e.name);
        EXPECT_NEAR(headerOnly->Length(), mixed->Length(), 1e-3);
        EXPECT_GE(mixed->Length(), e.minSeconds);
        EXPECT_LE(mixed->Length(), e.maxSeconds);

        const audiotest::Pcm pcm = audiotest::ReadPcm16(path);
        ASSERT_EQ(pcm.rate, 44100);
        EXPECT_NEAR(pcm.Seconds(), mixed->Length(), 1e-3);
        int peak = 0;
        for (std::int16_t s : pcm.samples)
            peak = std::max(peak, std::abs(int(s)));
        // Music sits under the effects: about -8 dBFS against about -3.
        EXPECT_LE(Dbfs(peak), e.kind == AudioKind::Music ? -6.0 : -2.0);
        EXPECT_GE(Dbfs(peak), -20.0) << "too quiet to hear over the music";

        const int nearZero = 33000 / 50; // 2% of full scale
        for (int c = 0; c < pcm.channels; ++c) {
            const int first = pcm.samples[c], last = pcm.samples[pcm.samples.size() - pcm.channels + c];
            EXPECT_LE(std::abs(first), nearZero) << "channel " << c << " does not start near zero";
            EXPECT_LE(std::abs(last), nearZero) << "channel " << c << " does not end near zero";
            if (e.loops) {
                EXPECT_LE(std::abs(last - first), nearZero) << "a click where the loop wraps";
            }
        }
    }
    Audio::Shutdown();
}
