/*
 * Generates and shapes samples at kRate: a table-driven sine and seeded noise as sources, a
 * resonant filter and a reverb as processors. The filter and the reverb carry state from one
 * sample to the next, so samples must be fed in time order and separate voices need separate
 * objects.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

constexpr int kTableSize = 4096;

// The extra entry closes the cycle, so interpolating from entry 4095 still has a right-hand
// neighbour.
const std::array<float, kTableSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kTableSize + 1> t{};
        for (int i = 0; i <= kTableSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * kPi * i / kTableSize));
        return t;
    }();
    return table;
}

} // namespace

double Sine(double phase) {
    const auto& table = SineTable();
    // Dropping the whole cycles also handles negative phases: -0.25 becomes 0.75, table position
    // 3072, which gives -1.
    double wrapped = (phase - std::floor(phase)) * kTableSize;
    int i = static_cast<int>(wrapped);
    double frac = wrapped - i;
    return table[i] + (table[i + 1] - table[i]) * frac;
}

double DecayPerSample(double t60) {
    if (t60 <= 0) return 1.0;
    // After t60 * kRate multiplications the level is 1/1000, which is -60 dB. For t60 = 0.5 that
    // is 22050 samples at about 0.999687 each.
    return std::exp(-std::log(1000.0) / (t60 * kRate));
}

double Noise::Next() {
    // xorshift64*: cheap, good enough for hiss, and identical on every platform.
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    // The top 53 bits fit a double exactly; dividing by 2^52 gives [0, 2), then the subtraction
    // centres it. A state of zero would stay zero, hence the + 1 in the constructor for seed 0.
    std::uint64_t bits = (m_state * 0x2545F4914F6CDD1Dull) >> 11;
    return static_cast<double>(bits) / static_cast<double>(1ull << 52) - 1.0;
}

void Filter::Tune(double cutoffHz, double q) {
    // The upper limit of 19845 Hz stays below half the sample rate, where the tangent would run to
    // infinity. Only coefficients change here, not m_ic1 and m_ic2, so retuning between samples
    // does not restart the filter.
    double fc = std::clamp(cutoffHz, 10.0, 0.45 * kRate);
    double g = std::tan(kPi * fc / kRate);
    m_k = 1.0 / std::max(q, 0.05);
    m_a1 = 1.0 / (1.0 + g * (g + m_k));
    m_a2 = g * m_a1;
    m_a3 = g * m_a2;
}

double Filter::Process(double in, FilterKind kind) {
    double v3 = in - m_ic2;
    double v1 = m_a1 * m_ic1 + m_a2 * v3;
    double v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
    // Both memories must be updated after v1 and v2 are computed, since those use the previous
    // sample's values. v1 is the band part and v2 the low part; the three outputs below add up to
    // the input.
    m_ic1 = 2 * v1 - m_ic1;
    m_ic2 = 2 * v2 - m_ic2;
    switch (kind) {
    case FilterKind::Lowpass:
        return v2;
    case FilterKind::Highpass:
        return in - m_k * v1 - v2;
    case FilterKind::Bandpass:
        return m_k * v1; // unity gain at the centre
    case FilterKind::None:
        break;
    }
    return in;
}

// Feedback stays between 0.7 and 0.98, below 1, so the tail dies out; room 0.5 gives 0.84.
Reverb::Reverb(double room, double damping, double width)
    : m_feedback(static_cast<float>(0.7 + 0.28 * std::clamp(room, 0.0, 1.0))),
      m_damp(static_cast<float>(0.4 * std::clamp(damping, 0.0, 1.0))),
      m_width(static_cast<float>(std::clamp(width, 0.0, 1.0))) {
    // Mutually prime delays (in samples) so the echoes never line up into a pitch.
    static const std::size_t kComb[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const std::size_t kPass[4] = {556, 441, 341, 225};
    constexpr std::size_t kSpread = 23;
    for (int i = 0; i < 8; ++i) {
        m_combsL[i].buffer.assign(kComb[i], 0.0f);
        m_combsR[i].buffer.assign(kComb[i] + kSpread, 0.0f);
    }
    for (int i = 0; i < 4; ++i) {
        m_passL[i].buffer.assign(kPass[i], 0.0f);
        m_passR[i].buffer.assign(kPass[i] + kSpread, 0.0f);
    }
}

float Reverb::Run(std::array<Comb, 8>& combs, std::array<Allpass, 4>& passes, float in) {
    float sum = 0;
    for (Comb& c : combs) {
        // Reading the oldest sample before overwriting it makes the delay equal to the buffer
        // length. The store smooths what is fed back, so highs lose more on every pass than lows.
        float out = c.buffer[c.index];
        c.store = out * (1 - m_damp) + c.store * m_damp;
        c.buffer[c.index] = in + c.store * m_feedback;
        if (++c.index == c.buffer.size()) c.index = 0;
        sum += out;
    }
    for (Allpass& p : passes) {
        float delayed = p.buffer[p.index];
        p.buffer[p.index] = sum + delayed * 0.5f;
        if (++p.index == p.buffer.size()) p.index = 0;
        sum = delayed - sum;
    }
    return sum;
}

// Writes only as many frames as `send` has, so the send must end in enough silence for the tail to
// be heard. Width 1 keeps the sides apart (1 and 0), width 0 gives both the same mix (0.5 and
// 0.5).
void Reverb::Process(const Signal& send, Signal& out) {
    out.Grow(send.Size());
    const float wet1 = 0.5f + 0.5f * m_width, wet2 = 0.5f - 0.5f * m_width;
    constexpr float kInput = 0.03f; // eight combs sum up: keep the tail near the dry level
    for (std::size_t i = 0; i < send.Size(); ++i) {
        float in = (send.left[i] + send.right[i]) * kInput;
        float l = Run(m_combsL, m_passL, in);
        float r = Run(m_combsR, m_passR, in);
        out.left[i] += l * wet1 + r * wet2;
        out.right[i] += r * wet1 + l * wet2;
    }
}

} // namespace sound
