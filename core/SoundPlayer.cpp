/*
 * Looks a clip up by the numeric value of its Sound and plays it on one shared source, either as a
 * one-shot or as the source's own looped clip.
 */
#include "core/SoundPlayer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Check.h"
#include "engine/core/Trace.h"

void SoundPlayer::Awake() {
    engine::Wiring("SoundPlayer")
        .Needs(m_audioSource, "its effects source (m_audioSource)");
}

void SoundPlayer::PlaySound(Sound soundIndex, bool isLoop) {
    // An empty table turns the call into a no-op; otherwise it needs an entry for every Sound, as
    // the index is used directly.
    if (m_audioClip.empty()) return;
    const auto& clip = m_audioClip[static_cast<std::size_t>(soundIndex)];
    // Traced before the null test, so a Sound with no clip is still recorded.
    engine::Trace::Emit("sound", {{"action", "play"}, {"clip", ToString(soundIndex)}, {"loop", isLoop}});
    if (!clip) return;
    if (!isLoop) {
        m_audioSource->PlayOneShot(*clip);
        return;
    }
    if (m_audioSource->IsPlaying()) m_audioSource->Stop();
    m_audioSource->SetLoop(true);
    m_audioSource->SetClip(clip);
    m_audioSource->Play();
}

void SoundPlayer::StopSound() {
    m_audioSource->Stop();
    engine::Trace::Emit("sound", {{"action", "stop"}});
}

void SoundPlayer::PauseSound() { m_audioSource->Pause(); }
void SoundPlayer::ResumeSound() { m_audioSource->UnPause(); }
