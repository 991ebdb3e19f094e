#pragma once
// Plays clips for the object it sits on, with the semantics game code expects of an audio
// source. Its role, fixed at construction, says which channels it drives:
//   Music    the music channel: Play streams the clip, Stop silences the music;
//   Effects  Play uses the reserved looped-effect channel, PlayOneShot the overlapping
//            channels; Stop silences both (nothing of a finished scene keeps sounding).
// Sources of one role share its channels. Playing sound is real time: it ignores the time
// scale. Main thread only.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioBackend;

class AudioSource : public Component {
public:
    enum class Role { Music, Effects };

    explicit AudioSource(Role role) : m_role(role) {}

    Role GetRole() const { return m_role; }
    // A new clip stops what this source plays from its old one (one-shots go on).
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return m_clip; }
    // Applies from the next Play.
    void SetLoop(bool loop) { m_loop = loop; }
    bool Loop() const { return m_loop; }

    // Plays the clip from its start (looping if Loop()); nothing without a clip.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // True while the source's channel sounds; false when paused, stopped or finished.
    bool IsPlaying() const;
    // Plays `clip` once over everything else; the source's own clip and channel are untouched.
    void PlayOneShot(const AudioClip& clip);

protected:
    // A disabled or destroyed source falls silent, as its scene goes away.
    void OnDisable() override;

private:
    AudioBackend& Backend() const;
    void StopChannel();

    Role m_role;
    std::shared_ptr<AudioClip> m_clip;
    bool m_loop = false;
    bool m_started = false; // Play was called and Stop has not been since
};

} // namespace engine
