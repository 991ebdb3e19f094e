// Choosing the backend at start-up: headless runs are silent, and a machine whose audio
// driver gives no device still gets a working mixer on SDL's dummy driver instead of failing.
#include "AudioTestFiles.h"

#include "engine/audio/Audio.h"

#include <gmock/gmock.h>

using namespace engine;

TEST(AudioInit, HeadlessIsSilentAndAMissingDeviceFallsBackToTheDummyDriver) {
    Audio::Init(true);
    EXPECT_EQ(Audio::Backend().Name(), "silent");

    ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    ::testing::internal::CaptureStderr();
    Audio::Init(false);
    const std::string log = ::testing::internal::GetCapturedStderr();
    audiotest::UseDummyDriver();
    EXPECT_EQ(Audio::Backend().Name(), "sdl");
    EXPECT_THAT(log, ::testing::HasSubstr("audio:"));

    Audio::Shutdown();
    EXPECT_EQ(Audio::Backend().Name(), "silent");
}

// A window opens the sound card in the background: what the game loads and starts before the
// device is ready keeps its length and carries on on the mixer once it is.
TEST(AudioInit, ClipsLoadedAndStartedBeforeTheDeviceOpensCarryOverToTheMixer) {
    audiotest::ScratchDir dir;
    audiotest::WriteFile(dir / "tune.wav", audiotest::WavBytes({.seconds = 2}));
    audiotest::WriteFile(dir / "hum.wav", audiotest::WavBytes({.seconds = 0.5}));
    audiotest::WriteFile(dir / "later.wav", audiotest::WavBytes({.seconds = 0.25}));
    audiotest::UseDummyDriver();
    struct Case {
        const char* name;
        bool pauseBefore;
    } cases[] = {{"playing", false}, {"paused", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Audio::InitInBackground();
        auto tune = Audio::Backend().Load(dir / "tune.wav", AudioKind::Music);
        auto hum = Audio::Backend().Load(dir / "hum.wav", AudioKind::Effect);
        ASSERT_TRUE(tune && hum);
        EXPECT_FLOAT_EQ(tune->Length(), 2.0f);
        Audio::Backend().PlayMusic(*tune, true);
        Audio::Backend().PlayEffect(*hum, true);
        Audio::Backend().PlayOneShot(*hum); // unheard before the device opens, and harmless
        if (c.pauseBefore) {
            Audio::Backend().PauseMusic();
            Audio::Backend().PauseEffects();
        }

        Audio::Poll(true);
        EXPECT_EQ(Audio::Backend().Name(), "sdl");
        EXPECT_FLOAT_EQ(tune->Length(), 2.0f);
        EXPECT_EQ(Audio::Backend().IsMusicPlaying(), !c.pauseBefore);
        EXPECT_EQ(Audio::Backend().IsEffectPlaying(), !c.pauseBefore);
        Audio::Backend().ResumeMusic();
        Audio::Backend().ResumeEffects();
        EXPECT_TRUE(Audio::Backend().IsMusicPlaying());
        EXPECT_TRUE(Audio::Backend().IsEffectPlaying());

        // Loaded after the hand-over: straight onto the mixer.
        auto later = Audio::Backend().Load(dir / "later.wav", AudioKind::Effect);
        ASSERT_TRUE(later);
        Audio::Backend().PlayEffect(*later, false);
        EXPECT_TRUE(Audio::Backend().IsEffectPlaying());
        Audio::Shutdown();
        EXPECT_EQ(Audio::Backend().Name(), "silent");
    }
    // Shut down while the search still runs: it is waited for, nothing leaks or crashes.
    Audio::InitInBackground();
    Audio::Shutdown();
    EXPECT_EQ(Audio::Backend().Name(), "silent");
}
