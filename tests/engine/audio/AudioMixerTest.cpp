// The SDL mixer backend, heard through a tap on the mixed output: each channel sounds while it
// plays and is silent once paused or stopped, clips end or loop as asked, and an effects
// source's Stop silences every effect but leaves the music alone.
#include "AudioTestFiles.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"

#include <functional>

using namespace engine;
using audiotest::MixTap;
using audiotest::ToneFile;

namespace {

constexpr long kQuietFrames = 4096; // four device buffers

// The driver is chosen before Init because SDL reads the variable when it opens the audio device.
// A test's own clips and tap are destroyed before TearDown closes the mixer, while the scratch
// folder, being a member, outlasts it, so streamed music keeps its file for as long as the mixer
// is open.
class AudioMixer : public ::testing::Test {
protected:
    void SetUp() override {
        audiotest::UseDummyDriver();
        Audio::Init(false);
        ASSERT_EQ(Audio::Backend().Name(), "sdl");
    }
    void TearDown() override { Audio::Shutdown(); }

    // The file is named after the tone, so names must differ within a test. A fatal assertion
    // cannot be used in a function that returns a value, so a failed load comes back as null and
    // callers check for it before dereferencing.
    std::shared_ptr<AudioClip> Tone(const std::string& name, AudioKind kind, ToneFile file) {
        audiotest::WriteFile(m_dir / (name + ".wav"), audiotest::WavBytes(file));
        auto clip = Audio::Backend().Load(m_dir / (name + ".wav"), kind);
        EXPECT_TRUE(clip) << name;
        return clip;
    }

    audiotest::ScratchDir m_dir;
};

} // namespace

TEST_F(AudioMixer, EachChannelSoundsWhilePlayingAndIsSilentWhenPausedOrStopped) {
    auto music = Tone("music", AudioKind::Music, {.seconds = 2, .amplitude = 0.5});
    auto effect = Tone("effect", AudioKind::Effect, {.seconds = 2, .amplitude = 0.5, .hz = 660});
    ASSERT_TRUE(music && effect);
    AudioBackend& b = Audio::Backend();
    struct Channel {
        const char* name;
        std::function<void()> play, pause, resume, stop;
        std::function<bool()> playing; // one-shots have no state to ask
    };
    // The one-shot row shares pause and resume with the looped effect but needs StopAllEffects to
    // end. It does not loop, so its 2 s must cover all the waits of its pass.
    const Channel channels[] = {
        {"music", [&] { b.PlayMusic(*music, true); }, [&] { b.PauseMusic(); }, [&] { b.ResumeMusic(); },
         [&] { b.StopMusic(); }, [&] { return b.IsMusicPlaying(); }},
        {"looped effect", [&] { b.PlayEffect(*effect, true); }, [&] { b.PauseEffects(); },
         [&] { b.ResumeEffects(); }, [&] { b.StopEffect(); }, [&] { return b.IsEffectPlaying(); }},
        {"one-shot", [&] { b.PlayOneShot(*effect); }, [&] { b.PauseEffects(); }, [&] { b.ResumeEffects(); },
         [&] { b.StopAllEffects(); }, nullptr},
    };
    MixTap tap;
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.name);
        c.play();
        // A tone of amplitude 0.5 clears 0.3 comfortably. The wait resets the peak first, so sound
        // from an earlier step does not count.
        EXPECT_TRUE(tap.WaitForSound(0.3f));
        // An empty std::function tests false, and calling it would throw.
        if (c.playing) {
            EXPECT_TRUE(c.playing());
        }
        c.pause();
        // PeakOver gives -1 when the device stalls, so comparing with exactly 0 tells real silence
        // from no output at all.
        EXPECT_EQ(tap.PeakOver(kQuietFrames), 0.0f);
        if (c.playing) {
            EXPECT_FALSE(c.playing());
        }
        c.resume();
        EXPECT_TRUE(tap.WaitForSound(0.3f));
        c.stop();
        EXPECT_EQ(tap.PeakOver(kQuietFrames), 0.0f);
        if (c.playing) {
            EXPECT_FALSE(c.playing());
        }
    }
}

TEST_F(AudioMixer, AClipPlayedOnceEndsAndALoopedOneGoesOn) {
    const ToneFile shortTone{.seconds = 0.1, .amplitude = 0.5};
    auto music = Tone("short_music", AudioKind::Music, shortTone);
    auto effect = Tone("short_effect", AudioKind::Effect, shortTone);
    ASSERT_TRUE(music && effect);
    AudioBackend& b = Audio::Backend();
    struct Channel {
        const char* name;
        std::function<void(bool loop)> play;
        std::function<bool()> playing;
    };
    const Channel channels[] = {
        {"music", [&](bool loop) { b.PlayMusic(*music, loop); }, [&] { return b.IsMusicPlaying(); }},
        {"effect", [&](bool loop) { b.PlayEffect(*effect, loop); }, [&] { return b.IsEffectPlaying(); }},
    };
    MixTap tap;
    // 0.1 s at 44100 Hz is 4410 frames, so the windows of three lengths below span 13230 frames,
    // about 0.3 s.
    const long clipFrames = 4410;
    for (const Channel& c : channels) {
        SCOPED_TRACE(c.name);
        c.play(false);
        ASSERT_TRUE(tap.WaitForSound(0.3f));
        // The peak comes from the rest of the clip still sounding when the window opens; by the
        // time the window closes the clip is long over, which the next two checks rely on.
        EXPECT_GT(tap.PeakOver(3 * clipFrames), 0.0f); // the device kept running
        EXPECT_FALSE(c.playing());
        EXPECT_EQ(tap.PeakOver(kQuietFrames), 0.0f);

        c.play(true);
        // This window also contains the first pass through the clip, so its peak alone would not
        // prove looping; the later window does.
        EXPECT_GT(tap.PeakOver(3 * clipFrames), 0.3f);
        EXPECT_TRUE(c.playing());
        EXPECT_GT(tap.PeakOver(kQuietFrames), 0.3f); // still sounding three lengths later
        // Both channels are stopped whichever row ran, so the next one starts from silence.
        b.StopMusic();
        b.StopAllEffects();
    }
}

TEST_F(AudioMixer, EffectsSourceStopSilencesItsLoopAndOneShotsButNotTheMusic) {
    // The music is much quieter than the effects, so the peak alone shows whether an effect is
    // still sounding over it.
    auto bgm = Tone("bgm", AudioKind::Music, {.seconds = 2, .amplitude = 0.1, .hz = 220});
    auto loop = Tone("loop", AudioKind::Effect, {.seconds = 2, .amplitude = 0.3, .hz = 550});
    auto shot = Tone("shot", AudioKind::Effect, {.seconds = 2, .amplitude = 0.3, .hz = 770});
    ASSERT_TRUE(bgm && loop && shot);
    AudioSource music(AudioSource::Role::Music), effects(AudioSource::Role::Effects);
    music.SetClip(bgm);
    music.SetLoop(true);
    effects.SetClip(loop);
    effects.SetLoop(true);
    MixTap tap;
    music.Play();
    effects.Play();
    effects.PlayOneShot(*shot);
    // The one-shot sounds alongside the loop and must not replace the source's own clip.
    EXPECT_EQ(effects.Clip(), loop);
    // Music alone peaks at 0.1 and music with the loop at 0.4: only all three get past 0.5.
    EXPECT_TRUE(tap.WaitForSound(0.5f));

    effects.Stop();
    EXPECT_FALSE(effects.IsPlaying());
    EXPECT_TRUE(music.IsPlaying());
    // A surviving loop or one-shot would lift the peak well beyond the 0.01 tolerance, lost music
    // would drop it to 0, and a stalled device would give -1.
    EXPECT_NEAR(tap.PeakOver(kQuietFrames), 0.1f, 0.01f);

    music.Stop();
    // Silence now shows that the remaining sound was the music and nothing else.
    EXPECT_EQ(tap.PeakOver(kQuietFrames), 0.0f);
}
