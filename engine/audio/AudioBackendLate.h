#pragma once
// The backend of a game whose sound card is still opening. Opening a device can take a tenth of
// a second or more (ALSA failing before the dummy driver takes over), so the window shows its
// first frame first: until the device is ready this backend plays on a silent one (clip lengths
// from the files' headers, channels on the engine clock, one-shots unheard); once Attach hands it
// the opened backend, every clip loaded so far is loaded there too and the music and the looped
// effect that are playing carry on there, from their beginnings. Clips keep their lengths, so
// the game's timing does not change when the device arrives. Main thread only.
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackendLate final : public AudioBackend {
public:
    AudioBackendLate();
    ~AudioBackendLate() override;

    // The opened backend takes over (null: stay silent).
    void Attach(std::unique_ptr<AudioBackend> opened);
    bool Attached() const { return m_attached; }

    std::string_view Name() const override { return m_inner->Name(); }
    std::shared_ptr<AudioClip> Load(const std::string& path, AudioKind kind) override;

    void PlayMusic(const AudioClip& clip, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    bool IsMusicPlaying() const override { return m_inner->IsMusicPlaying(); }

    void PlayEffect(const AudioClip& clip, bool loop) override;
    void StopEffect() override;
    bool IsEffectPlaying() const override { return m_inner->IsEffectPlaying(); }
    void PlayOneShot(const AudioClip& clip) override { m_inner->PlayOneShot(Inner(clip)); }
    void StopAllEffects() override;
    void PauseEffects() override;
    void ResumeEffects() override;

private:
    // What plays on one channel, to carry it over to the opened backend.
    struct Playing {
        std::weak_ptr<AudioClip> clip;
        bool loop = false, paused = false;
    };
    const AudioClip& Inner(const AudioClip& clip) const;
    std::weak_ptr<AudioClip> Find(const AudioClip& clip) const;

    std::unique_ptr<AudioBackend> m_inner;
    bool m_attached = false;
    std::vector<std::weak_ptr<AudioClip>> m_clips;
    Playing m_music, m_effect;
};

} // namespace engine
