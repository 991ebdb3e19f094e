/*
 * Hands the game wrapper clips and forwards each call to the backend that plays now, swapping the
 * wrapper for that backend's own clip on the way. Load keeps weak references to the wrappers, and
 * the play, stop, pause and resume calls keep a record for each channel. Attach uses both: it
 * reloads the clips on the opened backend, then restarts what the records say was on. The wrappers
 * themselves stay the same objects throughout, so references held by the game keep working.
 */
#include "engine/audio/AudioBackendLate.h"

#include "engine/audio/AudioBackendSilent.h"

#include <algorithm>

namespace engine {
namespace {

// A clip handed out before the device was open: where it came from, and its clip on the
// backend that plays it now.
class LateData final : public AudioClip::Data {
public:
    LateData(std::string p, std::shared_ptr<AudioClip> c) : path(std::move(p)), inner(std::move(c)) {}
    std::string path;
    std::shared_ptr<AudioClip> inner;
};

} // namespace

AudioBackendLate::AudioBackendLate() : m_inner(std::make_unique<AudioBackendSilent>()) {}

AudioBackendLate::~AudioBackendLate() {
    // The clips may outlive this backend: let go of their data on the inner one while it exists.
    for (auto& weak : m_clips)
        if (auto clip = weak.lock())
            if (auto* data = dynamic_cast<LateData*>(clip->GetData())) data->inner.reset();
}

// A clip that is not one of these wrappers, or whose inner clip has been let go, is returned
// unchanged.
const AudioClip& AudioBackendLate::Inner(const AudioClip& clip) const {
    auto* data = dynamic_cast<LateData*>(clip.GetData());
    return data && data->inner ? *data->inner : clip;
}

// Play calls get a bare reference, so the owning pointer is looked up by address. A clip not
// loaded here gives an empty pointer, and Attach then has nothing to restart.
std::weak_ptr<AudioClip> AudioBackendLate::Find(const AudioClip& clip) const {
    for (const auto& weak : m_clips)
        if (auto c = weak.lock(); c.get() == &clip) return weak;
    return {};
}

std::shared_ptr<AudioClip> AudioBackendLate::Load(const std::string& path, AudioKind kind) {
    std::erase_if(m_clips, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    auto inner = m_inner->Load(path, kind);
    if (!inner) return nullptr;
    // The wrapper takes its length now and keeps it, even if Attach later puts another inner clip
    // behind it.
    auto clip = std::make_shared<AudioClip>(inner->Name(), kind, inner->Length(),
                                            std::make_unique<LateData>(path, inner));
    m_clips.push_back(clip);
    return clip;
}

void AudioBackendLate::Attach(std::unique_ptr<AudioBackend> opened) {
    if (m_attached) return;
    m_attached = true;
    if (!opened) return; // no device at all: the silent backend stays
    // A paused channel reports that it is not playing, so the flag must be asked too. Music that
    // ran out before the device came gives false for both and is not restarted.
    const bool musicOn = m_inner->IsMusicPlaying() || m_music.paused;
    const bool effectOn = m_inner->IsEffectPlaying() || m_effect.paused;
    std::erase_if(m_clips, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    // Expired entries were just erased, so each lock here yields a clip.
    for (auto& weak : m_clips) {
        auto clip = weak.lock();
        auto* data = dynamic_cast<LateData*>(clip->GetData());
        // A file the mixer cannot read stays a silent clip of the same length.
        if (auto loaded = opened->Load(data->path, clip->Kind())) data->inner = std::move(loaded);
    }
    // The swap comes after the reload, so Inner already resolves to the new backend's clips when
    // the channels start below.
    m_inner = std::move(opened);
    if (auto clip = m_music.clip.lock(); clip && musicOn) {
        m_inner->PlayMusic(Inner(*clip), m_music.loop);
        if (m_music.paused) m_inner->PauseMusic();
    }
    if (auto clip = m_effect.clip.lock(); clip && effectOn) {
        m_inner->PlayEffect(Inner(*clip), m_effect.loop);
        if (m_effect.paused) m_inner->PauseEffects();
    }
}

void AudioBackendLate::PlayMusic(const AudioClip& clip, bool loop) {
    m_music = {Find(clip), loop, false};
    m_inner->PlayMusic(Inner(clip), loop);
}
void AudioBackendLate::StopMusic() {
    m_music = {};
    m_inner->StopMusic();
}
void AudioBackendLate::PauseMusic() {
    // Asked before pausing, because afterwards the channel no longer counts as playing. A pause
    // with nothing playing leaves the flag alone.
    if (m_inner->IsMusicPlaying()) m_music.paused = true;
    m_inner->PauseMusic();
}
void AudioBackendLate::ResumeMusic() {
    m_music.paused = false;
    m_inner->ResumeMusic();
}

void AudioBackendLate::PlayEffect(const AudioClip& clip, bool loop) {
    m_effect = {Find(clip), loop, false};
    m_inner->PlayEffect(Inner(clip), loop);
}
void AudioBackendLate::StopEffect() {
    m_effect = {};
    m_inner->StopEffect();
}
void AudioBackendLate::StopAllEffects() {
    m_effect = {};
    m_inner->StopAllEffects();
}
void AudioBackendLate::PauseEffects() {
    if (m_inner->IsEffectPlaying()) m_effect.paused = true;
    m_inner->PauseEffects();
}
void AudioBackendLate::ResumeEffects() {
    m_effect.paused = false;
    m_inner->ResumeEffects();
}

} // namespace engine
