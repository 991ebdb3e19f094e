/*
 * Plays one music track at a time on a single audio source, at once or after a wait. PlayBGMDelay
 * starts the coroutine CPlayBGMDelay, which waits and then goes through PlayBGM, so both ways
 * share the same clip change. The coroutine's handle is kept so that a newer delayed request or
 * CancelDelay can stop the wait.
 */
#include "core/BgmPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Check.h"
#include "engine/core/Trace.h"

using engine::Trace;

void BgmPlayer::Awake() {
    engine::Wiring("BgmPlayer")
        .Needs(m_audioSource, "its music source (m_audioSource)");
}

void BgmPlayer::PlayBGM(BGM bgmIndex, bool isLoop) {
    // With no tracks set there is nothing to index, so the source stays as it is.
    if (m_audioClip.empty()) return;
    if (m_audioSource->IsPlaying()) m_audioSource->Stop();
    m_audioSource->SetLoop(isLoop);
    m_audioSource->SetClip(m_audioClip[static_cast<std::size_t>(bgmIndex)]);
    m_audioSource->Play();
    Trace::Emit("bgm", {{"action", "play"}, {"clip", ToString(bgmIndex)}, {"loop", isLoop}, {"delay", 0}});
}

void BgmPlayer::PlayBGMDelay(BGM bgmIndex, bool isLoop, float time) {
    if (m_bgmDelaySequence) StopCoroutine(*m_bgmDelaySequence);
    Trace::Emit("bgm", {{"action", "delay"}, {"clip", ToString(bgmIndex)}, {"loop", isLoop}, {"delay", time}});
    m_bgmDelaySequence = StartCoroutine(CPlayBGMDelay(bgmIndex, isLoop, time));
}

engine::Task BgmPlayer::CPlayBGMDelay(BGM bgmIndex, bool isLoop, float time) {
    co_await engine::WaitForSeconds{time};
    PlayBGM(bgmIndex, isLoop);
}

void BgmPlayer::CancelDelay() {
    if (m_bgmDelaySequence) StopCoroutine(*m_bgmDelaySequence);
}

// A delayed start that is still waiting is not touched here; CancelDelay ends that one.
void BgmPlayer::StopBGM() {
    m_audioSource->Stop();
    Trace::Emit("bgm", {{"action", "stop"}});
}

void BgmPlayer::PauseBGM() { m_audioSource->Pause(); }
void BgmPlayer::ResumeBGM() { m_audioSource->UnPause(); }

// An index past the list gives null: with two tracks, GAMEOVER (2) fails the test 2 < 2.
std::shared_ptr<engine::AudioClip> BgmPlayer::GetClip(BGM bgmIndex) const {
    auto i = static_cast<std::size_t>(bgmIndex);
    return i < m_audioClip.size() ? m_audioClip[i] : nullptr;
}
