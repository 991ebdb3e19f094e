#pragma once
// The backend on the SDL mixer: 44.1 kHz stereo, channel 0 reserved for the looped effect and
// 15 channels for overlapping one-shots. Open it through Audio::Init, which also handles a
// machine with no sound card.
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <vector>

namespace engine {

class AudioBackendSdl final : public AudioBackend {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr int kChannels = 16;

    // Opens the mixer on SDL's current audio driver (the audio subsystem must be initialised).
    // Null, with the reason logged, when no device opens.
    static std::unique_ptr<AudioBackendSdl> Open();
    explicit AudioBackendSdl(Key) {}
    // Frees the sound data of every clip still alive (those clips go quiet) and closes the mixer.
    ~AudioBackendSdl() override;

    std::string_view Name() const override { return "sdl"; }
    std::shared_ptr<AudioClip> Load(const std::string& path, AudioKind kind) override;

    void PlayMusic(const AudioClip& clip, bool loop) override;
    void StopMusic() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    bool IsMusicPlaying() const override;

    void PlayEffect(const AudioClip& clip, bool loop) override;
    void StopEffect() override;
    bool IsEffectPlaying() const override;
    void PlayOneShot(const AudioClip& clip) override;
    void StopAllEffects() override;
    void PauseEffects() override;
    void ResumeEffects() override;

private:
    std::vector<std::weak_ptr<AudioClip>> m_clips;
};

} // namespace engine
