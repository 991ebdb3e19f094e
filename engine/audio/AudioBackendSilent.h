#pragma once
// The backend with no device: nothing sounds, but clips are real (their lengths come from the
// WAV headers or the Ogg page positions, read without decoding) and the channels keep their state on the engine's
// unscaled clock, so a headless run sees music end and IsPlaying behave as on a sound card.
#include "engine/audio/AudioBackend.h"

#include <optional>
#include <string>

namespace engine {

class AudioBackendSilent final : public AudioBackend {
public:
    std::string_view Name() const override { return "silent"; }
    std::shared_ptr<AudioClip> Load(const std::string& path, AudioKind kind) override;

    void PlayMusic(const AudioClip& clip, bool loop) override { m_music.Start(clip, loop); }
    void StopMusic() override { m_music.active = false; }
    void PauseMusic() override { m_music.Pause(); }
    void ResumeMusic() override { m_music.Resume(); }
    bool IsMusicPlaying() const override { return m_music.Playing(); }

    void PlayEffect(const AudioClip& clip, bool loop) override { m_effect.Start(clip, loop); }
    void StopEffect() override { m_effect.active = false; }
    bool IsEffectPlaying() const override { return m_effect.Playing(); }
    void PlayOneShot(const AudioClip&) override {}
    void StopAllEffects() override { m_effect.active = false; }
    void PauseEffects() override { m_effect.Pause(); }
    void ResumeEffects() override { m_effect.Resume(); }

    // Seconds of sound in the RIFF/WAVE file at `path`, from its header alone; nothing (and the
    // reason in `error`) when the file is missing or is not a readable WAV file.
    static std::optional<float> WavLength(const std::string& path, std::string& error);
    // The same for an Ogg Vorbis file: its sample rate from the first page, its exact sample
    // count from the granule position of the last page of the stream.
    static std::optional<float> OggVorbisLength(const std::string& path, std::string& error);
    // Either of the two, by the file's first bytes.
    static std::optional<float> SoundLength(const std::string& path, std::string& error);

private:
    // A channel's play state in unscaled engine time.
    struct Track {
        bool active = false, loop = false, paused = false;
        double remaining = 0; // seconds left when it last started or resumed
        double since = 0;     // unscaled time of that start or resume
        void Start(const AudioClip& clip, bool looping);
        void Pause();
        void Resume();
        bool Playing() const;
    };
    Track m_music, m_effect;
};

} // namespace engine
