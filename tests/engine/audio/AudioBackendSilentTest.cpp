// The silent backend: clip lengths read from WAV headers agree with what the SDL mixer measures
// after decoding, unreadable files fail softly on both backends, and its channels keep time on
// the engine clock so headless runs see clips end.
#include "AudioTestFiles.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendSilent.h"
#include "engine/core/Time.h"

#include <gmock/gmock.h>

#include <functional>

using namespace engine;
using audiotest::ToneFile;

// Each layout goes through the header parser once and through the mixer twice, streamed as music
// and decoded as an effect, so three independent lengths meet the same expected figure.
TEST(AudioBackendSilent, HeaderLengthsMatchTheMixersWhateverTheLayout) {
    audiotest::UseDummyDriver();
    Audio::Init(false);
    // Without the real mixer the silent backend would only be compared with itself, so the test
    // stops here if it did not open.
    ASSERT_EQ(Audio::Backend().Name(), "sdl");
    audiotest::ScratchDir dir;
    AudioBackendSilent silent;
    struct Layout {
        const char* name;
        ToneFile file;
        double seconds;
    };
    // A length can miss its nominal value by rounding to whole frames: 0.75 s at 22050 Hz is
    // 16537.5 frames, written as 16538, well inside the 1 ms tolerance. The cut short row claims
    // 176400 data bytes but holds 88200, and at 2 bytes a frame and 44100 Hz the bytes present
    // give the expected 1 s.
    const Layout layouts[] = {
        {"mono 16-bit", {.seconds = 1.5}, 1.5},
        {"stereo 22 kHz", {.channels = 2, .rate = 22050, .seconds = 0.75}, 0.75},
        {"8-bit 11 kHz", {.rate = 11025, .bits = 8, .seconds = 2}, 2},
        {"extended fmt, LIST chunk", {.channels = 2, .seconds = 0.5, .listChunk = true, .fmtSize = 18}, 0.5},
        {"cut short", {.seconds = 1, .claimSeconds = 2}, 1},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const std::string path = dir / "clip.wav";
        audiotest::WriteFile(path, audiotest::WavBytes(l.file));
        auto fromHeader = silent.Load(path, AudioKind::Effect);
        auto streamed = Audio::Backend().Load(path, AudioKind::Music);
        auto decoded = Audio::Backend().Load(path, AudioKind::Effect);
        ASSERT_TRUE(fromHeader && streamed && decoded);
        EXPECT_NEAR(fromHeader->Length(), l.seconds, 1e-3);
        EXPECT_NEAR(streamed->Length(), l.seconds, 1e-3);
        EXPECT_NEAR(decoded->Length(), l.seconds, 1e-3);
        EXPECT_EQ(fromHeader->Name(), "clip");
    }
    // The clips are local to the loop body, so they are released before the mixer closes.
    Audio::Shutdown();
}

TEST(AudioBackendSilent, UnreadableFilesGiveNullAndALogLineOnBothBackends) {
    audiotest::UseDummyDriver();
    audiotest::ScratchDir dir;
    std::string riffOnly = "RIFF";
    // The size field counts just the four bytes of the WAVE tag, which makes a consistent 12-byte
    // file with no chunks in it.
    audiotest::Put(riffOnly, 4, 4);
    riffOnly += "WAVE";
    const std::string good = audiotest::WavBytes({.seconds = 0.1});
    std::string noChannels = good;
    // Offset 22 is the low byte of the channel count: 12 bytes of RIFF header, 8 of chunk header
    // and 2 of format tag come before it. The high byte is already 0 for a mono file, so clearing
    // this one gives zero channels.
    noChannels[22] = 0;
    struct Bad {
        const char* name;
        std::string bytes;
        bool write = true;
    };
    // Cutting at 36 keeps the 12-byte RIFF header and the whole fmt chunk (8 + 16 bytes) and ends
    // right before the data chunk. The zero runs are built with a count because a plain literal
    // would end at its first zero byte.
    const Bad bad[] = {
        {"missing", "", false},
        {"empty", ""},
        {"text", "this is not a sound"},
        {"header only", riffOnly},
        {"format but no data", good.substr(0, 36)},
        {"no channels", noChannels},
        {"Ogg page of nothing", std::string("OggS") + std::string(40, '\0')},
        {"Ogg of another codec", std::string("OggS") + std::string(22, '\0') + '\x01' + '\x1e' + "\x01theora" + std::string(40, '\0')},
    };
    Audio::Init(false);
    ASSERT_EQ(Audio::Backend().Name(), "sdl");
    AudioBackendSilent silent;
    // The cast gives both list elements the same pointer type, which the braced list needs to be
    // deduced.
    for (AudioBackend* backend : {static_cast<AudioBackend*>(&silent), &Audio::Backend()}) {
        SCOPED_TRACE(std::string(backend->Name()));
        for (const Bad& b : bad) {
            for (AudioKind kind : {AudioKind::Music, AudioKind::Effect}) {
                SCOPED_TRACE(b.name);
                // The row index keeps the names apart, so the row that writes nothing never finds
                // a file left by another row.
                const std::string path = dir / (std::string("bad_") + std::to_string(&b - bad) + ".wav");
                if (b.write) audiotest::WriteFile(path, b.bytes);
                ::testing::internal::CaptureStderr();
                auto clip = backend->Load(path, kind);
                // Capture spans a single load, so a message from an earlier row or kind cannot
                // satisfy the check below.
                const std::string log = ::testing::internal::GetCapturedStderr();
                EXPECT_EQ(clip, nullptr);
                EXPECT_THAT(log, ::testing::HasSubstr("cannot load " + path));
            }
        }
    }
    Audio::Shutdown();
}

TEST(AudioBackendSilent, ChannelsKeepTimeOnTheEngineClock) {
    audiotest::ScratchDir dir;
    audiotest::WriteFile(dir / "one_second.wav", audiotest::WavBytes({.seconds = 1}));
    AudioBackendSilent b;
    auto clip = b.Load(dir / "one_second.wav", AudioKind::Music);
    ASSERT_TRUE(clip);
    // Both channels are wrapped in the same set of calls so that one script can check them alike.
    struct Channel {
        const char* name;
        std::function<void(bool loop)> play;
        std::function<void()> pause, resume, stop;
        std::function<bool()> playing;
    };
    const Channel channels[] = {
        {"music", [&](bool loop) { b.PlayMusic(*clip, loop); }, [&] { b.PauseMusic(); },
         [&] { b.ResumeMusic(); }, [&] { b.StopMusic(); }, [&] { return b.IsMusicPlaying(); }},
        {"looped effect", [&](bool loop) { b.PlayEffect(*clip, loop); }, [&] { b.PauseEffects(); },
         [&] { b.ResumeEffects(); }, [&] { b.StopAllEffects(); }, [&] { return b.IsEffectPlaying(); }},
    };
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.name);
        App app; // a clock from zero
        c.play(false);
        Time::BeginFrame(0.5f);
        EXPECT_TRUE(c.playing());
        c.pause();
        // Ten seconds is far longer than the clip. If paused time counted, the clip would be over
        // and the check after resuming would fail; as it is, 0.5 + 0.4 stays under 1 s and the
        // next 0.2 takes it to 1.1.
        Time::BeginFrame(10.0f);
        EXPECT_FALSE(c.playing());
        c.resume();
        Time::BeginFrame(0.4f);
        EXPECT_TRUE(c.playing()); // 0.9 s of the clip heard
        Time::BeginFrame(0.2f);
        EXPECT_FALSE(c.playing()); // it ended

        // Playing again on a channel whose clip has run out must start afresh, and a loop must
        // survive a single step of a hundred clip lengths.
        c.play(true);
        Time::BeginFrame(100.0f);
        EXPECT_TRUE(c.playing());
        // No frame passes between the stop and the check, so stopping has to take effect at once.
        c.stop();
        EXPECT_FALSE(c.playing());
    }
}
