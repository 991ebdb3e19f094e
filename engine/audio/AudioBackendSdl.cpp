/*
 * Plays clips through SDL_mixer: music on its single stream, the looped effect on a fixed channel
 * and one-shots on the remaining ones. Open configures the mixer and is the way to get an
 * instance; Load wraps a mixer handle in a clip and remembers it weakly. The play calls fetch the
 * handle back through DataOf, which refuses clips of the wrong kind. Mixer handles must be freed
 * before the mixer closes, so the destructor releases those of living clips itself, and the clips
 * later find nothing left to free.
 */
#include "engine/audio/AudioBackendSdl.h"

#include "engine/audio/AudioBackendSilent.h"
#include "engine/core/Log.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace engine {
namespace {

// Reserved in Open, so a one-shot asking for any free channel is never given this one.
constexpr int kLoopChannel = 0;
constexpr int kOneShotGroup = 1;

// Mix_QuerySpec returns how many times the device has been opened, so 0 means closed.
bool MixerOpen() {
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

class SdlData final : public AudioClip::Data {
public:
    explicit SdlData(Mix_Music* m) : music(m) {}
    explicit SdlData(Mix_Chunk* c) : chunk(c) {}
    // The mixer owns what these point into; once it is closed there is nothing left to free.
    ~SdlData() override {
        if (MixerOpen()) Release();
    }
    // Clearing the pointers makes a second call harmless: the backend's destructor may release the
    // data first and the clip's own destructor comes later.
    void Release() {
        if (music) Mix_FreeMusic(music);
        if (chunk) Mix_FreeChunk(chunk);
        music = nullptr;
        chunk = nullptr;
    }
    Mix_Music* music = nullptr;
    Mix_Chunk* chunk = nullptr;
};

// Besides clips of the wrong kind, this turns away clips from another backend and clips whose
// handle has been released. Callers get null and play nothing.
SdlData* DataOf(const AudioClip& clip, AudioKind wanted) {
    auto* data = dynamic_cast<SdlData*>(clip.GetData());
    if (data && (wanted == AudioKind::Music ? data->music != nullptr : data->chunk != nullptr)) return data;
    Log::Warning("audio: " + clip.Name() + " cannot play as " +
                 (wanted == AudioKind::Music ? "music" : "an effect") + " on the mixer");
    return nullptr;
}

// A file shorter than 12 bytes fails the read and counts as no WAV, which leaves the verdict on it
// to the mixer.
bool IsRiffWave(const std::string& path) {
    char head[12] = {};
    std::ifstream in(path, std::ios::binary);
    return in.read(head, 12) && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

// Mix_LoadWAV converts sound to the device's format, so the length follows from the device's spec
// and not the file's. At 44100 Hz, 16-bit stereo, a frame is 4 bytes and 176400 bytes make 1
// second.
float ChunkSeconds(const Mix_Chunk& chunk) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    return frameBytes > 0 && frequency > 0 ? float(double(chunk.alen) / frameBytes / frequency) : 0.0f;
}

std::string StemOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

std::shared_ptr<AudioClip> LoadMusic(const std::string& path) {
    // The mixer's WAV streamer trusts the header (no channels: a division by zero), so a WAV
    // file's header is checked here first.
    std::string error;
    std::optional<float> header;
    // The assignment inside the condition keeps the measured length for the comparison below; for
    // other formats `header` stays empty.
    if (IsRiffWave(path) && !(header = AudioBackendSilent::WavLength(path, error))) {
        Log::Warning("audio: cannot load " + path + ": " + error);
        return nullptr;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        Log::Warning("audio: cannot load " + path + ": " + Mix_GetError());
        return nullptr;
    }
    double seconds = std::max(Mix_MusicDuration(music), 0.0); // -1: a format it cannot measure
    // The header's data size is all the mixer goes by; a file cut short plays less.
    if (header && *header < seconds) seconds = *header;
    return std::make_shared<AudioClip>(StemOf(path), AudioKind::Music, float(seconds),
                                       std::make_unique<SdlData>(music));
}

std::shared_ptr<AudioClip> LoadEffect(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        Log::Warning("audio: cannot load " + path + ": " + Mix_GetError());
        return nullptr;
    }
    return std::make_shared<AudioClip>(StemOf(path), AudioKind::Effect, ChunkSeconds(*chunk),
                                       std::make_unique<SdlData>(chunk));
}

} // namespace

std::unique_ptr<AudioBackendSdl> AudioBackendSdl::Open() {
    // Zero allowed changes make SDL convert to this format if the hardware differs. A buffer of
    // 1024 frames at 44100 Hz is about 23 ms of delay.
    if (Mix_OpenAudioDevice(44100, AUDIO_S16LSB, 2, 1024, nullptr, 0) != 0) {
        Log::Warning(std::string("audio: no device on driver '") +
                     (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none") +
                     "': " + Mix_GetError());
        return nullptr;
    }
    // Of the 16 channels the first is reserved and 1 to 15 form the one-shot group, so looking for
    // the oldest one-shot cannot hit the looped effect.
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(1);
    Mix_GroupChannels(1, kChannels - 1, kOneShotGroup);
    Log::Info(std::string("audio: mixer open on driver '") + SDL_GetCurrentAudioDriver() + "'");
    return std::make_unique<AudioBackendSdl>(Key{});
}

// The order matters: playback halts first, then the handles are freed while the mixer is still
// open, then it closes.
AudioBackendSdl::~AudioBackendSdl() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& weak : m_clips)
        if (auto clip = weak.lock())
            if (auto* data = dynamic_cast<SdlData*>(clip->GetData())) data->Release();
    Mix_CloseAudio();
}

std::shared_ptr<AudioClip> AudioBackendSdl::Load(const std::string& path, AudioKind kind) {
    // Dropping expired entries at each load keeps the list from growing as scenes come and go.
    std::erase_if(m_clips, [](const std::weak_ptr<AudioClip>& w) { return w.expired(); });
    auto clip = kind == AudioKind::Music ? LoadMusic(path) : LoadEffect(path);
    if (clip) m_clips.push_back(clip);
    return clip;
}

void AudioBackendSdl::PlayMusic(const AudioClip& clip, bool loop) {
    if (SdlData* data = DataOf(clip, AudioKind::Music))
        if (Mix_PlayMusic(data->music, loop ? -1 : 0) != 0)
            Log::Warning("audio: cannot play " + clip.Name() + ": " + Mix_GetError());
}

void AudioBackendSdl::StopMusic() {
    Mix_HaltMusic();
}
void AudioBackendSdl::PauseMusic() {
    Mix_PauseMusic();
}
void AudioBackendSdl::ResumeMusic() {
    Mix_ResumeMusic();
}
// The mixer still counts paused music as playing, so the pause state is checked as well.
bool AudioBackendSdl::IsMusicPlaying() const {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void AudioBackendSdl::PlayEffect(const AudioClip& clip, bool loop) {
    if (SdlData* data = DataOf(clip, AudioKind::Effect))
        if (Mix_PlayChannel(kLoopChannel, data->chunk, loop ? -1 : 0) < 0)
            Log::Warning("audio: cannot play " + clip.Name() + ": " + Mix_GetError());
}

void AudioBackendSdl::StopEffect() {
    Mix_HaltChannel(kLoopChannel);
}

// As with music, a paused channel still counts as playing for the mixer.
bool AudioBackendSdl::IsEffectPlaying() const {
    return Mix_Playing(kLoopChannel) && !Mix_Paused(kLoopChannel);
}

void AudioBackendSdl::PlayOneShot(const AudioClip& clip) {
    SdlData* data = DataOf(clip, AudioKind::Effect);
    // Channel -1 lets the mixer pick a free unreserved channel; a negative result means it started
    // nothing.
    if (!data || Mix_PlayChannel(-1, data->chunk, 0) >= 0) return;
    // Every channel is busy (taps in quick succession): the oldest one-shot makes way.
    int oldest = Mix_GroupOldest(kOneShotGroup);
    // With no one-shot playing in the group there is nothing to replace, and the sound is dropped.
    if (oldest >= 0) {
        Mix_HaltChannel(oldest);
        Mix_PlayChannel(oldest, data->chunk, 0);
    }
}

// Channel -1 means all channels here, the reserved one included, while music is separate and plays
// on.
void AudioBackendSdl::StopAllEffects() {
    Mix_HaltChannel(-1);
}
void AudioBackendSdl::PauseEffects() {
    Mix_Pause(-1);
}
void AudioBackendSdl::ResumeEffects() {
    Mix_Resume(-1);
}

} // namespace engine
