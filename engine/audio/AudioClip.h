#pragma once
// A sound the game plays: music (streamed from its file while it plays) or an effect (decoded
// into memory when loaded). Clips come from AudioBackend::Load and are shared (shared_ptr) by
// whoever plays them; the sound data goes with the last owner. Main thread only.
#include <memory>
#include <string>

namespace engine {

enum class AudioKind { Music, Effect };

class AudioClip {
public:
    // The backend's handle to the sound data (for SDL: a Mix_Music or a Mix_Chunk); freed with
    // the clip.
    class Data {
    public:
        virtual ~Data() = default;
    };

    AudioClip(std::string name, AudioKind kind, float lengthSeconds, std::unique_ptr<Data> data = nullptr);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    ~AudioClip();

    // The file's stem: "bgm_main" for ".../bgm_main.wav".
    const std::string& Name() const { return m_name; }
    AudioKind Kind() const { return m_kind; }
    // Seconds of sound in one play of the clip.
    float Length() const { return m_length; }
    // Null for clips made without sound data (a silent backend's).
    Data* GetData() const { return m_data.get(); }

private:
    std::string m_name;
    AudioKind m_kind;
    float m_length;
    std::unique_ptr<Data> m_data;
};

} // namespace engine
