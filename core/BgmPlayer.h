#pragma once
// The music channel: one audio source and the music tracks indexed by BGM.
#include "core/GameEnums.h"
#include "engine/core/Component.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

class BgmPlayer : public engine::Component {
public:
    void PlayBGM(BGM bgmIndex, bool isLoop);
    // Starts the track after `time` seconds of scaled time; a start still waiting is cancelled.
    void PlayBGMDelay(BGM bgmIndex, bool isLoop, float time);
    void StopBGM();
    void PauseBGM();
    void ResumeBGM();
    void CancelDelay();
    std::shared_ptr<engine::AudioClip> GetClip(BGM bgmIndex) const;

    std::vector<std::shared_ptr<engine::AudioClip>> m_audioClip; // by BGM; set in the first scene
    engine::AudioSource* m_audioSource = nullptr;                // set in the first scene

protected:
    void Awake() override;

private:
    engine::Task CPlayBGMDelay(BGM bgmIndex, bool isLoop, float time);

    std::optional<engine::CoroutineHandle> m_bgmDelaySequence;
};
