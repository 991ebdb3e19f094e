#pragma once
// The effects channel: one audio source playing at most one looped effect plus any number of
// overlapping one-shots, with the effects indexed by Sound.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

class SoundPlayer : public engine::Component {
public:
    void PlaySound(Sound soundIndex, bool isLoop);
    void StopSound();
    void PauseSound();
    void ResumeSound();

    std::vector<std::shared_ptr<engine::AudioClip>> m_audioClip; // by Sound; set in the first scene
    engine::AudioSource* m_audioSource = nullptr;                // set in the first scene

protected:
    void Awake() override;
};
