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
