// Every sound the build generates: present in the format it ships in (music and long effects as
// Ogg Vorbis, short effects as WAV), loadable by both backends with the same length, as long to
// the sample as the synthesiser made it, of a plausible length, below full scale so mixing never
// clips, and the loops seamless (both ends near zero, so no click where the loop wraps). Levels
// and ends are checked on what the mixer decodes from the shipped file.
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
    bool ogg = false;
};

constexpr double kEffectMax = 3.0;
const Expected kSounds[] = {
    {"bgm_opening", AudioKind::Music, 2, 6, false, true},
    {"bgm_main", AudioKind::Music, 30, 120, true, true},
    {"bgm_gameover", AudioKind::Music, 2, 6, false, true},
    {"sfx_result_best_score", AudioKind::Effect, 0.5, kEffectMax, false, true},
    {"sfx_disperse", AudioKind::Effect, 0.2, kEffectMax, false},
    {"sfx_fail", AudioKind::Effect, 0.2, kEffectMax, false},
    {"sfx_fox_tail", AudioKind::Effect, 1, 2, true},
    {"sfx_result_gameover", AudioKind::Effect, 0.3, kEffectMax, false, true},
    {"sfx_new_zibbo", AudioKind::Effect, 0.1, kEffectMax, false},
    {"sfx_zibbo_fall", AudioKind::Effect, 0.05, kEffectMax, false},
    {"sfx_zibbo_landing", AudioKind::Effect, 0.05, kEffectMax, false},
    {"sfx_btn_common", AudioKind::Effect, 0.02, 0.5, false},
    {"sfx_heavy_zibbo_fall", AudioKind::Effect, 0.05, kEffectMax, false},
    {"sfx_heavy_zibbo_landing", AudioKind::Effect, 0.05, kEffectMax, false},
    {"sfx_result_best_score_loop", AudioKind::Effect, 1.5, 2.5, true, true},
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
        const std::string path = (dir / (std::string(e.name) + (e.ogg ? ".ogg" : ".wav"))).string();
        ASSERT_TRUE(std::filesystem::exists(path));
        auto mixed = Audio::Backend().Load(path, e.kind);
        auto headerOnly = silent.Load(path, e.kind);
        ASSERT_TRUE(mixed && headerOnly);
        EXPECT_EQ(mixed->Name(), e.name);
        EXPECT_NEAR(headerOnly->Length(), mixed->Length(), 1e-4);
        EXPECT_GE(mixed->Length(), e.minSeconds);
        EXPECT_LE(mixed->Length(), e.maxSeconds);

        // The synthesiser's own output: the length the game was timed with, to the sample.
        const audiotest::Pcm made = audiotest::ReadPcm16(std::filesystem::path(ZIBBO_SOUND_WAV_DIR) / (std::string(e.name) + ".wav"));
        ASSERT_EQ(made.rate, 44100);
        EXPECT_EQ(headerOnly->Length(), static_cast<float>(made.Seconds()));

        // What the mixer plays: the shipped file decoded in its output format (16-bit, 44.1 kHz).
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        ASSERT_TRUE(rate == 44100 && format == AUDIO_S16LSB);
        audiotest::Pcm pcm;
        pcm.rate = rate;
        pcm.channels = channels;
        pcm.samples.assign(reinterpret_cast<const std::int16_t*>(chunk->abuf),
                           reinterpret_cast<const std::int16_t*>(chunk->abuf) + chunk->alen / 2);
        Mix_FreeChunk(chunk);
        EXPECT_EQ(pcm.samples.size() / pcm.channels, made.samples.size() / made.channels);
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
