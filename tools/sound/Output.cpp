/*
 * Turns a rendered signal into a levelled 16-bit WAV file. FinishAndWrite drives the other steps:
 * a loop is folded to its exact period and rotated to start at a quiet frame, while a one-shot is
 * cut, faded and trimmed. Both paths then share the mono mix, the gain and the write. The gain is
 * worked out last because folding, fading and mixing all change the peak.
 */
#include "Output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace sound {
namespace {

void Put16(std::ofstream& out, std::uint16_t v) {
    char b[2] = {char(v & 0xff), char(v >> 8)};
    out.write(b, 2);
}
void Put32(std::ofstream& out, std::uint32_t v) {
    char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    out.write(b, 4);
}

void WriteWav(const Signal& s, int channels, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error(path + ": cannot write");
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.Size() * channels * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    Put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, kRate);
    Put32(out, kRate * channels * 2);
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    out.write("data", 4);
    Put32(out, dataBytes);
    for (std::size_t i = 0; i < s.Size(); ++i) {
        for (int c = 0; c < channels; ++c) {
            float x = c == 0 ? s.left[i] : s.right[i];
            // Without the clamp, a sample beyond full scale would wrap to the opposite sign in 16
            // bits.
            long q = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
            Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
        }
    }
    if (!out) throw std::runtime_error(path + ": write failed");
}

} // namespace

void FoldLoop(Signal& s, std::size_t frames) {
    s.Grow(frames);
    for (std::size_t i = frames; i < s.Size(); ++i) {
        // With 100 frames, sample 250 lands on 50. frames is the divisor here, so it must not be
        // zero.
        s.left[i % frames] += s.left[i];
        s.right[i % frames] += s.right[i];
    }
    s.left.resize(frames);
    s.right.resize(frames);
}

std::size_t QuietestSeam(const Signal& s, std::size_t window) {
    // Look just before the nominal start, in the ring-out of the period's end, so nothing of
    // the first beat's attack moves to the end of the file.
    const std::size_t n = s.Size();
    std::size_t best = 0;
    double bestCost = 1e30;
    for (std::size_t back = 0; back < std::min(window, n); ++back) {
        // back = 0 compares frame 0 with the last frame, since the two meet when the loop repeats.
        // With n = 1000, back = 3 gives i = 997 and prev = 996.
        std::size_t i = (n - back) % n;
        std::size_t prev = (i + n - 1) % n;
        double cost = 0;
        for (const auto* ch : {&s.left, &s.right})
            cost = std::max<double>(cost, std::abs((*ch)[i]) + std::abs((*ch)[i] - (*ch)[prev]));
        // The strict comparison lets a tie go to the frame nearest the nominal start.
        if (cost < bestCost) {
            bestCost = cost;
            best = i;
        }
    }
    return best;
}

void TrimTail(Signal& s) {
    float peak = 0;
    for (std::size_t i = 0; i < s.Size(); ++i)
        peak = std::max({peak, std::abs(s.left[i]), std::abs(s.right[i])});
    const float floor = peak * 1e-4f; // -80 dB under the peak: below the last bit of the file
    std::size_t end = s.Size();
    // A silent signal has a floor of 0 and is trimmed to nothing, which FinishAndWrite then
    // rejects.
    while (end > 0 && std::abs(s.left[end - 1]) <= floor && std::abs(s.right[end - 1]) <= floor)
        --end;
    s.left.resize(end);
    s.right.resize(end);
    const std::size_t fade = std::min<std::size_t>(end, kRate / 200);
    for (std::size_t k = 0; k < fade; ++k) {
        float g = float(k) / float(fade);
        s.left[end - 1 - k] *= g;
        s.right[end - 1 - k] *= g;
    }
}

void FadeOut(Signal& s, std::size_t frames) {
    frames = std::min(frames, s.Size());
    for (std::size_t k = 0; k < frames; ++k) {
        // Half a cosine wave, counted back from the end: the last frame gets gain 0 and the middle
        // of the fade 0.5.
        float g = static_cast<float>(0.5 - 0.5 * std::cos(kPi * double(k) / double(frames)));
        s.left[s.Size() - 1 - k] *= g;
        s.right[s.Size() - 1 - k] *= g;
    }
}

void FinishAndWrite(Signal s, const Finish& f, const std::string& path) {
    if (f.loop) {
        FoldLoop(s, static_cast<std::size_t>(std::llround(f.length * kRate)));
        std::size_t seam = QuietestSeam(s, static_cast<std::size_t>(f.seamSearch * kRate));
        // Both channels turn by the same amount to stay aligned; the frame before the seam becomes
        // the last one.
        std::rotate(s.left.begin(), s.left.begin() + seam, s.left.end());
        std::rotate(s.right.begin(), s.right.begin() + seam, s.right.end());
    } else {
        if (f.length > 0) {
            std::size_t frames = static_cast<std::size_t>(std::llround(f.length * kRate));
            s.Grow(frames);
            s.left.resize(frames);
            s.right.resize(frames);
        }
        // The fade is placed against the cut, so it must run before TrimTail moves the end.
        FadeOut(s, static_cast<std::size_t>(f.fade * kRate));
        TrimTail(s);
    }
    if (f.channels == 1)
        for (std::size_t i = 0; i < s.Size(); ++i)
            s.left[i] = s.right[i] = 0.5f * (s.left[i] + s.right[i]);
    float peak = 0;
    for (std::size_t i = 0; i < s.Size(); ++i)
        peak = std::max({peak, std::abs(s.left[i]), std::abs(s.right[i])});
    if (peak <= 0) throw std::runtime_error(path + ": the sound is silent");
    // A peak of 0.5 with peakDb = -20 gives 0.1 / 0.5 = 0.2.
    const float gain = f.levelled ? static_cast<float>(std::pow(10.0, f.peakDb / 20.0) / peak) : 0.25f;
    for (std::size_t i = 0; i < s.Size(); ++i) {
        s.left[i] *= gain;
        s.right[i] *= gain;
    }
    WriteWav(s, f.channels, path);
}

} // namespace sound
