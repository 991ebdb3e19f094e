/*
 * Translates a source's calls into music or effect calls on the current backend, chosen by its
 * role. The backend is fetched anew for each call and not kept. m_started records that this source
 * began something, so changing the clip or disabling a source that never played does not cut off
 * another source on the shared channel.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"

#include <utility>

namespace engine {

AudioBackend& AudioSource::Backend() const {
    return Audio::Backend();
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again lets it play on without a restart.
    if (clip == m_clip) return;
    if (m_started) StopChannel();
    m_started = false;
    m_clip = std::move(clip);
}

void AudioSource::Play() {
    if (!m_clip) return;
    if (m_role == Role::Music)
        Backend().PlayMusic(*m_clip, m_loop);
    else
        Backend().PlayEffect(*m_clip, m_loop);
    // Stays set after the clip has run out; Stop or a change of clip clears it.
    m_started = true;
}

void AudioSource::Stop() {
    if (m_role == Role::Music)
        Backend().StopMusic();
    else
        Backend().StopAllEffects();
    m_started = false;
}

void AudioSource::Pause() {
    if (m_role == Role::Music)
        Backend().PauseMusic();
    else
        Backend().PauseEffects();
}

void AudioSource::UnPause() {
    if (m_role == Role::Music)
        Backend().ResumeMusic();
    else
        Backend().ResumeEffects();
}

bool AudioSource::IsPlaying() const {
    return m_role == Role::Music ? Backend().IsMusicPlaying() : Backend().IsEffectPlaying();
}

void AudioSource::PlayOneShot(const AudioClip& clip) {
    Backend().PlayOneShot(clip);
}

void AudioSource::OnDisable() {
    if (m_started) Stop();
}

void AudioSource::StopChannel() {
    if (m_role == Role::Music)
        Backend().StopMusic();
    else
        Backend().StopEffect();
}

} // namespace engine
