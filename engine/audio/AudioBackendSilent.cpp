/*
 * Measures sound files without decoding them and imitates playback by comparing clock times. Load
 * asks SoundLength, which picks the WAV or Ogg parser by the first four bytes; a parser returns
 * seconds, or nothing plus a reason that Load logs. A Track stores only when it last started and
 * how much was left then, so a clip ends by itself once enough unscaled time has passed, with no
 * update call.
 */
#include "engine/audio/AudioBackendSilent.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Built by shifts, so the result does not depend on the host's byte order: 44 AC 00 00 (hex) gives
// 44100.
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t Le16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

} // namespace

std::optional<float> AudioBackendSilent::WavLength(const std::string& path, std::string& error) {
    // Opened at the end so that tellg gives the file size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    std::uint16_t channels = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    // Offset of the next chunk header, starting after the 12-byte RIFF header. It is 64 bits wide
    // because chunk sizes are 32-bit values that add up.
    std::uint64_t at = 12;
    unsigned char head[8];
    // Walk the chunks (fmt, then maybe LIST or fact, then data) reading headers only.
    while (in.seekg(static_cast<std::streamoff>(at)) && in.read(reinterpret_cast<char*>(head), 8)) {
        const std::uint64_t size = Le32(head + 4);
        at += 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            // Extra format bytes beyond 16 are not read; the next seek is absolute and passes over
            // them. A format chunk that is too short ends the walk with the error at the bottom.
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
            channels = Le16(fmt + 2);
            rate = Le32(fmt + 4);
            blockAlign = Le16(fmt + 12);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // Checked before the divisions below; it also catches a data chunk that comes before
            // any format chunk.
            if (channels == 0 || rate == 0 || blockAlign == 0) {
                error = "no usable format before the sound data";
                return std::nullopt;
            }
            // A file cut short holds less sound than its header claims.
            const std::uint64_t bytes = std::min(size, fileSize > at ? fileSize - at : 0);
            // The integer division drops an incomplete last frame: 176403 bytes at 4 per frame are
            // 44100 frames, or 1 second at 44100 Hz.
            return static_cast<float>(double(bytes / blockAlign) / rate);
        }
        at += size + (size & 1); // chunks are padded to an even size
    }
    error = "no sound data in the file";
    return std::nullopt;
}

std::optional<float> AudioBackendSilent::OggVorbisLength(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    // The first page holds the identification packet alone: 27 header bytes, the segment
    // table, then "\x01vorbis", version (4), channels (1), sample rate (4).
    unsigned char page[27 + 255 + 16];
    // A file smaller than the buffer fails the full read but may still be valid, so gcount tells
    // how many bytes the checks below may use.
    const std::size_t got = in.read(reinterpret_cast<char*>(page), sizeof page) ? sizeof page : std::size_t(in.gcount());
    if (got < 27 || std::memcmp(page, "OggS", 4) != 0) {
        error = "not an Ogg file";
        return std::nullopt;
    }
    // Byte 26 counts the segment table's entries, so the packet starts at 28 for one entry and at
    // 282 at most, which still leaves 16 bytes in the buffer.
    const std::size_t body = 27 + std::size_t(page[26]);
    if (got < body + 16 || page[body] != 1 || std::memcmp(page + body + 1, "vorbis", 6) != 0) {
        error = "not an Ogg Vorbis stream";
        return std::nullopt;
    }
    const std::uint32_t serial = Le32(page + 14);
    const std::uint32_t rate = Le32(page + body + 12);
    if (page[body + 11] == 0 || rate == 0) {
        error = "no usable format in the Vorbis header";
        return std::nullopt;
    }
    // A page is at most 65307 bytes: the last one starts within the file's last 64 KiB + a bit.
    const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, 65536 + 27 + 255);
    std::string tail(tailSize, '\0');
    // A short file left the stream in a failed state, and seeking would not work until that is
    // cleared.
    in.clear();
    in.seekg(static_cast<std::streamoff>(fileSize - tailSize));
    if (!in.read(tail.data(), static_cast<std::streamsize>(tailSize))) {
        error = "cannot read the end of the file";
        return std::nullopt;
    }
    // Searching backwards makes the first page that passes all checks the last of the stream. The
    // test for 0 is needed because `at - 1` would wrap and start the search again from the end.
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos && at + 27 <= tail.size();
         at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
        const auto* p = reinterpret_cast<const unsigned char*>(tail.data() + at);
        if (p[4] != 0 || Le32(p + 14) != serial) continue; // not a page header of this stream
        const std::size_t segments = p[26];
        if (at + 27 + segments > tail.size()) continue;
        // A page is its header, its table and the sum of the table's entries: entries 255, 255 and
        // 10 give 27 + 3 + 520 = 550 bytes.
        std::size_t pageSize = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) pageSize += p[27 + i];
        if (at + pageSize > tail.size()) continue; // "OggS" inside sound data, or a cut page
        const std::uint64_t granule = std::uint64_t(Le32(p + 6)) | std::uint64_t(Le32(p + 10)) << 32;
        if (granule == ~std::uint64_t(0)) continue; // a page on which no packet ends
        // For Vorbis the granule position counts samples per channel, so 441000 at 44100 Hz is 10
        // seconds.
        return static_cast<float>(double(granule) / rate);
    }
    error = "no sound data in the file";
    return std::nullopt;
}

std::optional<float> AudioBackendSilent::SoundLength(const std::string& path, std::string& error) {
    char magic[4] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    in.read(magic, 4);
    // A file too short for four bytes goes on to WavLength, which supplies the error.
    if (in && std::memcmp(magic, "OggS", 4) == 0) return OggVorbisLength(path, error);
    return WavLength(path, error);
}

std::shared_ptr<AudioClip> AudioBackendSilent::Load(const std::string& path, AudioKind kind) {
    std::string error;
    std::optional<float> length = SoundLength(path, error);
    if (!length) {
        Log::Warning("audio: cannot load " + path + ": " + error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::filesystem::path(path).stem().string(), kind, *length);
}

void AudioBackendSilent::Track::Start(const AudioClip& clip, bool looping) {
    active = true;
    loop = looping;
    paused = false;
    remaining = clip.Length();
    since = Time::UnscaledTime();
}

// A 10-second clip paused after 4 seconds keeps 6. The early return stops a second pause from
// subtracting again. A loop may bring `remaining` below zero, which Playing ignores.
void AudioBackendSilent::Track::Pause() {
    if (!Playing()) return;
    remaining -= Time::UnscaledTime() - since;
    paused = true;
}

void AudioBackendSilent::Track::Resume() {
    if (!active || !paused) return;
    paused = false;
    // Restarting the clock here leaves the time spent paused out of the count.
    since = Time::UnscaledTime();
}

bool AudioBackendSilent::Track::Playing() const {
    return active && !paused && (loop || Time::UnscaledTime() - since < remaining);
}

} // namespace engine
