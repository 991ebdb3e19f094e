#pragma once
// The building blocks every sound is made of: a sine table, seeded noise, a resonant filter,
// a room reverb and a stereo signal. Everything runs at 44.1 kHz in floating point.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// sin(2*pi*phase), phase in cycles (any value), from a table with linear interpolation
// (error below -120 dB, far cheaper than std::sin in the inner loops).
double Sine(double phase);

// Multiplier per sample that makes a level fall by 60 dB in `t60` seconds (1 when t60 <= 0).
double DecayPerSample(double t60);

// Seeded white noise, uniform in [-1, 1): the same seed gives the same sound on every build.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double Next();
    // Uniform in [0, 1).
    double Unit() { return 0.5 * (Next() + 1.0); }

private:
    std::uint64_t m_state;
};

enum class FilterKind { None, Lowpass, Highpass, Bandpass };

// Two-pole state-variable filter (trapezoidal form): stays stable while its cutoff moves,
// which the sweeping whooshes need.
class Filter {
public:
    void Tune(double cutoffHz, double q);
    double Process(double in, FilterKind kind);

private:
    double m_a1 = 0, m_a2 = 0, m_a3 = 0, m_k = 1;
    double m_ic1 = 0, m_ic2 = 0;
};

// A stereo signal; mono sounds use the left channel only until they are written.
struct Signal {
    std::vector<float> left, right;
    std::size_t Size() const { return left.size(); }
    void Grow(std::size_t frames) {
        if (frames > left.size()) {
            left.resize(frames, 0.0f);
            right.resize(frames, 0.0f);
        }
    }
};

// A soft room: eight damped feedback combs in parallel into four allpasses, one bank per side
// with slightly longer delays on the right for width. `room` 0..1 sets the tail length,
// `damping` 0..1 how quickly the highs die away. Adds the wet sound of `send` into `out`.
class Reverb {
public:
    Reverb(double room, double damping, double width);
    void Process(const Signal& send, Signal& out);

private:
    struct Comb {
        std::vector<float> buffer;
        std::size_t index = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> buffer;
        std::size_t index = 0;
    };
    float Run(std::array<Comb, 8>& combs, std::array<Allpass, 4>& passes, float in);

    float m_feedback, m_damp, m_width;
    std::array<Comb, 8> m_combsL, m_combsR;
    std::array<Allpass, 4> m_passL, m_passR;
};

} // namespace sound
