/*
 * Turns a parameter line into a Layer and mixes that layer into a mono float buffer. ReadLayer
 * applies defaults and limits that the rendering relies on. RenderLayer then works sample by
 * sample: the glide and vibrato set the pitch, the oscillator makes the wave, the filter colours
 * it, and the envelope and tremolo scale the result before it is added to the buffer.
 */
#include "Layer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace sound {
namespace {

Wave ParseWave(const Line& line, const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "square") return Wave::Square;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    Fail(line, "unknown wave '" + name + "'");
}

FilterKind ParseFilter(const Line& line, const std::string& name) {
    if (name == "none") return FilterKind::None;
    if (name == "lowpass") return FilterKind::Lowpass;
    if (name == "highpass") return FilterKind::Highpass;
    if (name == "bandpass") return FilterKind::Bandpass;
    Fail(line, "unknown filter '" + name + "'");
}

// Softens the step of a saw or square edge so the upper harmonics do not fold back (aliasing).
double PolyBlep(double t, double dt) {
    // `t` is the phase in 0..1 and `dt` the phase step per sample, so only the samples next to the
    // wrap are corrected. With dt = 0.01, t = 0.005 gives -0.25 and t = 0.995 gives 0.25. A dt of
    // 0 matches neither branch, so nothing is divided by it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator(Wave wave, double phase, double dt, double duty, Noise& noise) {
    switch (wave) {
    case Wave::Sine:
        return Sine(phase);
    case Wave::Triangle:
        // The quarter-cycle shift makes the triangle start at 0 like the sine: phase 0.25 gives 1
        // and phase 0.75 gives -1.
        return 1.0 - 4.0 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5);
    case Wave::Saw:
        return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
    case Wave::Square: {
        double v = phase < duty ? 1.0 : -1.0;
        // The wave rises at phase 0 and falls at `duty`, so each edge gets its own correction,
        // with opposite signs. The shifted phase puts the falling edge at 0, where PolyBlep
        // expects it.
        return v + PolyBlep(phase, dt) - PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
    }
    case Wave::Noise:
        return noise.Next();
    }
    return 0.0;
}

double Sweep(const Glide& g, double t, double duration, bool exponential) {
    // An equal pair returns early, which also spares the exponential form a 0/0. A zero duration
    // jumps straight to the target.
    if (g.from == g.to || duration <= 0) return g.to;
    double x = std::clamp(t / duration, 0.0, 1.0);
    // Halfway from 400 to 100 the exponential curve gives 200, an even musical fall, and the
    // linear one 250. The exponential form divides by `from`, so it needs nonzero ends of the same
    // sign.
    return exponential ? g.from * std::pow(g.to / g.from, x) : g.from + (g.to - g.from) * x;
}

// A raised-cosine attack, a hold at full level, then the fall. A positive release takes precedence
// over decay, the same choice Length() makes, so the fall ends where the layer does.
double Envelope(const Layer& l, double t) {
    if (t < l.attack) return 0.5 - 0.5 * std::cos(kPi * t / l.attack);
    double u = t - l.attack - l.hold;
    if (u <= 0) return 1.0;
    if (l.release > 0) return u >= l.release ? 0.0 : 0.5 + 0.5 * std::cos(kPi * u / l.release);
    if (l.decay <= 0 || u >= l.decay) return 0.0;
    // Exponential fall with a short linear taper at the end, so the layer ends on zero.
    double taper = std::min(1.0, (l.decay - u) / (0.1 * l.decay));
    return std::exp(-std::log(1000.0) * u / l.decay) * taper;
}

} // namespace

Layer ReadLayer(Params& p) {
    Layer l;
    const Line& line = p.Source();
    l.at = p.Number("at", 0);
    l.wave = ParseWave(line, p.Text("wave", "sine"));
    l.freq = p.FrequencyGlide("freq", 440);
    l.glide = p.Number("glide", -1);
    std::string curve = p.Text("curve", "exp");
    if (curve != "exp" && curve != "lin") Fail(line, "curve is exp or lin");
    l.expCurve = curve == "exp";
    // Keeps the pulse from collapsing into a constant level at either extreme.
    l.duty = std::clamp(p.Number("duty", 0.5), 0.05, 0.95);
    l.attack = std::max(p.Number("attack", 0.002), 0.0005); // never start with a step
    l.hold = std::max(p.Number("hold", 0), 0.0);
    l.decay = p.Number("decay", 0.2);
    l.release = p.Number("release", 0);
    l.gain = p.Decibels("gain", 0);
    l.filter = ParseFilter(line, p.Text("filter", "none"));
    l.cutoff = p.FrequencyGlide("cutoff", 2000);
    l.sweep = p.Number("sweep", -1);
    l.q = p.Number("q", 0.707);
    std::tie(l.vibRate, l.vibCents) = p.Pair("vibrato", {0, 0});
    std::tie(l.tremRate, l.tremDepth) = p.Pair("tremolo", {0, 0});
    l.seed = static_cast<std::uint64_t>(p.Number("seed", 1));
    if (l.Length() <= 0) Fail(line, "the layer has no length (give hold, decay or release)");
    return l;
}

void RenderLayer(const Layer& l, double pitch, double level, std::vector<float>& out, std::size_t offset) {
    const double length = l.Length();
    // Rounds up to cover the last partial sample: 0.202 s is 8908.2 samples, so 8909 frames. The
    // length must not be negative, because the result is cast to an unsigned count.
    const std::size_t frames = static_cast<std::size_t>(std::ceil(length * kRate));
    if (out.size() < offset + frames) out.resize(offset + frames, 0.0f);
    const double glideTime = l.glide < 0 ? length : l.glide;
    const double sweepTime = l.sweep < 0 ? length : l.sweep;
    const bool moving = l.cutoff.from != l.cutoff.to;
    // A fresh generator and filter per call make repeated renders of the same layer identical.
    Noise noise(l.seed);
    Filter filter;
    // A pitched layer's filter follows its pitch, so a drum played higher keeps its colour.
    const double cutScale = l.wave == Wave::Noise ? 1.0 : pitch;
    filter.Tune(l.cutoff.from * cutScale, l.q);
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / kRate;
        double hz = Sweep(l.freq, t, glideTime, l.expCurve) * pitch;
        // 1200 cents make an octave, so a depth of 50 swings the pitch by a factor of up to about
        // 1.029 either way.
        if (l.vibCents != 0) hz *= std::pow(2.0, l.vibCents / 1200.0 * Sine(l.vibRate * t));
        double dt = hz / kRate;
        double v = Oscillator(l.wave, phase, dt, l.duty, noise);
        // Adding up steps keeps the wave continuous while the pitch moves; computing the phase
        // from hz * t would make it jump. The saw and square also need it wrapped to one cycle.
        phase += dt;
        phase -= std::floor(phase);
        if (l.filter != FilterKind::None) {
            // The cutoff sweep is exponential whatever `curve` says; that setting applies to the
            // pitch alone.
            if (moving) filter.Tune(Sweep(l.cutoff, t, sweepTime, true) * cutScale, l.q);
            v = filter.Process(v, l.filter);
        }
        double amp = Envelope(l, t) * l.gain * level;
        if (l.tremDepth != 0) amp *= 1.0 - l.tremDepth * (0.5 + 0.5 * std::cos(2 * kPi * l.tremRate * t));
        out[offset + i] += static_cast<float>(v * amp);
    }
}

} // namespace sound
