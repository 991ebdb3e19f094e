// AudioSource as game code uses it, on the silent backend (which keeps time on the engine
// clock): each role plays on its own channel, a clip plays once or loops, pause and one-shots
// leave the source's clip alone, a new clip stops the old one, and a source that goes
// inactive with its scene falls silent without silencing the others.
#include "AudioTestFiles.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackendSilent.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::Install(std::make_unique<AudioBackendSilent>());
        audiotest::WriteFile(m_dir / "one_second.wav", audiotest::WavBytes({.seconds = 1}));
        m_clip = Audio::Backend().Load(m_dir / "one_second.wav", AudioKind::Effect);
        m_other = Audio::Backend().Load(m_dir / "one_second.wav", AudioKind::Effect);
        ASSERT_TRUE(m_clip && m_other);
    }
    void TearDown() override {
        Audio::Install(nullptr);
    }
    static bool ChannelPlaying(AudioSource::Role role) {
        return role == AudioSource::Role::Music ? Audio::Backend().IsMusicPlaying()
                                                : Audio::Backend().IsEffectPlaying();
    }

    audiotest::ScratchDir m_dir;
    std::shared_ptr<AudioClip> m_clip, m_other;
};

} // namespace

TEST_F(AudioSourceTest, EachRolePlaysOnceOrLoopsOnItsOwnChannel) {
    App app; // its clock
    for (auto role : {AudioSource::Role::Music, AudioSource::Role::Effects}) {
        const auto otherRole =
            role == AudioSource::Role::Music ? AudioSource::Role::Effects : AudioSource::Role::Music;
        SCOPED_TRACE(role == AudioSource::Role::Music ? "music" : "effects");
        AudioSource source(role);
        source.Play(); // no clip: nothing happens
        EXPECT_FALSE(source.IsPlaying());

        source.SetClip(m_clip);
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_FALSE(ChannelPlaying(otherRole));
        Time::BeginFrame(1.1f);
        EXPECT_FALSE(source.IsPlaying());

        source.SetLoop(true);
        source.Play();
        Time::BeginFrame(30.0f);
        EXPECT_TRUE(source.IsPlaying());
        source.Pause();
        EXPECT_FALSE(source.IsPlaying());
        source.UnPause();
        EXPECT_TRUE(source.IsPlaying());
        source.PlayOneShot(*m_other);
        EXPECT_EQ(source.Clip(), m_clip);
        EXPECT_TRUE(source.IsPlaying());
        source.Stop();
        EXPECT_FALSE(source.IsPlaying());
    }
}

TEST_F(AudioSourceTest, ANewClipStopsTheOldOne) {
    AudioSource source(AudioSource::Role::Effects);
    source.SetClip(m_clip);
    source.SetLoop(true);
    source.Play();
    source.SetClip(m_clip); // the same clip: it goes on
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(m_other);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Clip(), m_other);
}

TEST_F(AudioSourceTest, ASourceGoingInactiveFallsSilentButLeavesTheOthers) {
    App app;
    auto& bgm = GameObject::Create("bgm").AddComponent<AudioSource>(AudioSource::Role::Music);
    auto& idleMusic = GameObject::Create("idle").AddComponent<AudioSource>(AudioSource::Role::Music);
    auto& tail = GameObject::Create("tail").AddComponent<AudioSource>(AudioSource::Role::Effects);
    for (AudioSource* s : {&bgm, &tail}) {
        s->SetClip(m_clip);
        s->SetLoop(true);
        s->Play();
    }
    app.Frame(1.0f / 60);
    idleMusic.GetGameObject().SetActive(false); // never played: must not stop the music
    EXPECT_TRUE(bgm.IsPlaying());
    tail.GetGameObject().SetActive(false);
    EXPECT_FALSE(tail.IsPlaying());
    EXPECT_TRUE(bgm.IsPlaying());
    GameObject::Destroy(bgm.GetGameObject());
    app.Frame(1.0f / 60);
    EXPECT_FALSE(Audio::Backend().IsMusicPlaying());
}
