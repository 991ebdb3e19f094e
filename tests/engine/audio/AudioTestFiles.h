#pragma once
// Helpers for the audio tests: WAV files written on the spot, the samples of a 16-bit WAV,
// a scratch folder, and a tap on the mixer's output.
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace audiotest {

// A WAV file holding a sine tone, in the layout asked for.
struct ToneFile {
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    double seconds = 1.0;
    double amplitude = 0.5; // of a sine at `hz`
    double hz = 440;
    bool listChunk = false;  // a LIST chunk before the data
    int fmtSize = 16;        // 18 adds the optional extension size field
    double claimSeconds = 0; // > 0: the header claims this much, the file holds `seconds`
};

inline void Put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

inline std::string WavBytes(const ToneFile& s) {
    const int frameBytes = s.channels * s.bits / 8;
    const auto frames = static_cast<std::uint32_t>(std::lround(s.seconds * s.rate));
    const auto claimed =
        s.claimSeconds > 0 ? static_cast<std::uint32_t>(std::lround(s.claimSeconds * s.rate)) : frames;
    std::string data;
    for (std::uint32_t i = 0; i < frames; ++i) {
        double v = s.amplitude * std::sin(2 * std::numbers::pi * s.hz * i / s.rate);
        for (int c = 0; c < s.channels; ++c) {
            if (s.bits == 8)
                data.push_back(char(std::lround(128 + 127 * v)));
            else
                Put(data, std::uint16_t(std::int16_t(std::lround(32767 * v))), 2);
        }
    }
    std::string body = "WAVEfmt ";
    Put(body, s.fmtSize, 4);
    Put(body, 1, 2);
    Put(body, s.channels, 2);
    Put(body, s.rate, 4);
    Put(body, s.rate * frameBytes, 4);
    Put(body, frameBytes, 2);
    Put(body, s.bits, 2);
    if (s.fmtSize == 18) Put(body, 0, 2);
    if (s.listChunk) {
        body += "LIST";
        Put(body, 10, 4);
        body += "INFOzibbo!";
    }
    body += "data";
    Put(body, claimed * frameBytes, 4);
    body += data;
    std::string file = "RIFF";
    Put(file, static_cast<std::uint32_t>(body.size()), 4);
    return file + body;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The interleaved samples of a 16-bit PCM WAV file (as the sound generator writes them).
struct Pcm {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;
    double Seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0; }
};

inline Pcm ReadPcm16(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 |
               std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    Pcm pcm;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        std::uint32_t size = u32(at + 4);
        if (id == "fmt ") {
            pcm.channels = std::uint8_t(bytes[at + 10]);
            pcm.rate = static_cast<int>(u32(at + 12));
            EXPECT_EQ(std::uint8_t(bytes[at + 22]), 16) << path << " is not 16-bit";
        } else if (id == "data") {
            pcm.samples.resize(std::min<std::size_t>(size, bytes.size() - at - 8) / 2);
            std::copy_n(bytes.data() + at + 8, pcm.samples.size() * 2,
                        reinterpret_cast<char*>(pcm.samples.data()));
            break;
        }
        at += 8 + size + (size & 1);
    }
    return pcm;
}

// A fresh folder for the files of one test, removed with it.
class ScratchDir {
public:
    ScratchDir() {
        m_path = std::filesystem::temp_directory_path() /
                 ("zibbo_audio_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    static inline int s_count = 0;
    std::filesystem::path m_path;
};

// Listens to everything the mixer sends to the device (SDL_mixer's post-mix hook, on the audio
// thread). The device plays in real time, so waits are bounded by a wall-clock timeout: a
// guard against a stalled device, never a measure of game time.
class MixTap {
public:
    MixTap() { Mix_SetPostMix(&MixTap::Heard, this); }
    ~MixTap() { Mix_SetPostMix(nullptr, nullptr); }
    MixTap(const MixTap&) = delete;
    MixTap& operator=(const MixTap&) = delete;

    // Peak (0..1) of the next `frames` frames mixed after this call; -1 if the device stalls.
    float PeakOver(long frames) {
        std::unique_lock lock(m_mutex);
        m_frames = 0;
        m_peak = 0;
        if (!m_heard.wait_for(lock, kTimeout, [&] { return m_frames >= frames; })) return -1;
        return float(m_peak) / 32768.0f;
    }
    // Waits until a mixed sample louder than `level` (0..1) comes out.
    bool WaitForSound(float level) {
        std::unique_lock lock(m_mutex);
        m_peak = 0;
        return m_heard.wait_for(lock, kTimeout, [&] { return m_peak > level * 32768.0f; });
    }

private:
    static constexpr auto kTimeout = std::chrono::seconds(5);

    static void SDLCALL Heard(void* self, Uint8* stream, int len) {
        auto& tap = *static_cast<MixTap*>(self);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        int peak = 0;
        for (int i = 0; i < len / 2; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        {
            std::lock_guard lock(tap.m_mutex);
            tap.m_peak = std::max(tap.m_peak, peak);
            tap.m_frames += len / 4; // stereo, 16-bit
        }
        tap.m_heard.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_heard;
    long m_frames = 0;
    int m_peak = 0;
};

// Makes Audio::Init open the real mixer on SDL's dummy driver: no sound card needed, and the
// mixer still runs in real time.
inline void UseDummyDriver() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

} // namespace audiotest
