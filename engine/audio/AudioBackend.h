#pragma once
// Where the sound goes: the SDL mixer on a sound card, or nowhere (headless runs, machines
// without audio). Chosen once at start-up by Audio::Init; game code reaches it through
// AudioSource. Three kinds of channel:
//   music          one clip at a time, streamed;
//   looped effect  one reserved channel, a new clip replaces the old (the fox's tail, the
//                  best-score shimmer);
//   one-shots      effects that overlap on the remaining channels.
// "Playing" is false while paused. Main thread only.
#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // "sdl" or "silent", for logs and tests.
    virtual std::string_view Name() const = 0;
    // Reads the clip at `path`; its name is the file's stem. Music is only opened here (it
    // streams while it plays); an effect is decoded into memory. A missing or unreadable file
    // gives nullptr and a log line.
    virtual std::shared_ptr<AudioClip> Load(const std::string& path, AudioKind kind) = 0;

    // Starts `clip` (a Music clip) from its beginning, replacing what played before.
    virtual void PlayMusic(const AudioClip& clip, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;

    // Starts `clip` (an Effect clip) from its beginning on the reserved channel.
    virtual void PlayEffect(const AudioClip& clip, bool loop) = 0;
    virtual void StopEffect() = 0;
    virtual bool IsEffectPlaying() const = 0;
    // Plays `clip` once over whatever else sounds; when every channel is busy the oldest
    // one-shot makes way.
    virtual void PlayOneShot(const AudioClip& clip) = 0;
    // Stops the reserved channel and every one-shot.
    virtual void StopAllEffects() = 0;
    virtual void PauseEffects() = 0;
    virtual void ResumeEffects() = 0;
};

} // namespace engine
