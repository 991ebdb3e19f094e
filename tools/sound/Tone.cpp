/*
 * Turns the settings of a pitched instrument into samples by summing decaying sine partials.
 * ReadTone fills a Tone from the parameters once, flooring the times that RenderTone later divides
 * by. RenderTone then works per note: it fixes one length for all unison copies, gives each copy
 * its own oscillators, and shapes their sum by attack, release and velocity. A single seeded Noise
 * feeds both the start phases and the click, so the order of draws is part of the result.
 */
#include "Tone.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace sound {
namespace {

// Splits at commas, so an empty item between two commas fails for lack of a colon, while one
// trailing comma passes.
std::vector<Partial> ReadPartials(const Line& line, const std::string& text) {
    std::vector<Partial> partials;
    std::stringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        auto colon = item.find(':');
        if (colon == std::string::npos) Fail(line, "a partial is RATIO:LEVEL, found '" + item + "'");
        partials.push_back(
            {ParseNumber(line, item.substr(0, colon)), ParseNumber(line, item.substr(colon + 1))});
        if (partials.back().ratio <= 0) Fail(line, "a partial's ratio must be positive");
    }
    if (partials.empty()) Fail(line, "no partials");
    return partials;
}

// State of one sounding partial: phase counts cycles, inc is cycles per sample, and amp shrinks by
// fall each sample while level stays fixed.
struct Running {
    double phase, inc, amp, fall, level;
};

} // namespace

Tone ReadTone(Params& p) {
    Tone t;
    const Line& line = p.Source();
    if (p.Has("partials")) {
        t.partials = ReadPartials(line, p.Text("partials", ""));
    } else {
        int n = static_cast<int>(p.Number("harmonics", 1));
        double rolloff = p.Number("rolloff", 2);
        t.partials.clear();
        // With rolloff 2 the levels run 1, 0.25, 0.11; a count below 1 still gives the
        // fundamental.
        for (int k = 1; k <= std::max(n, 1); ++k)
            t.partials.push_back({double(k), std::pow(k, -rolloff)});
    }
    t.decay = p.Number("decay", 0);
    t.partialDecay = p.Number("partial_decay", 1);
    t.keyDecay = p.Number("key_decay", 0.3);
    t.attack = std::max(p.Number("attack", 0.003), 0.0005);
    t.release = std::max(p.Number("release", 0.2), 0.005);
    t.unison = std::clamp(static_cast<int>(p.Number("unison", 1)), 1, 8);
    t.detune = p.Number("detune", 0);
    t.spread = p.Number("spread", 0);
    std::tie(t.vibRate, t.vibCents) = p.Pair("vibrato", {0, 0});
    t.vibDelay = p.Number("vibrato_delay", 0.2);
    t.click = p.Number("click", 0);
    t.bright = p.Number("bright", 0.5);
    return t;
}

std::vector<VoiceOut> RenderTone(const Tone& tone, double hz, double held, double velocity,
                                 std::uint64_t seed) {
    const double keyScale = std::pow(hz / 261.63, -tone.keyDecay);
    double longest = 0;
    for (const Partial& p : tone.partials)
        longest = std::max(longest, tone.decay * keyScale * std::pow(p.ratio, -tone.partialDecay));
    double length = held + tone.release;
    // A decaying note stops once its slowest partial has died: at middle C, decay 1 and attack
    // 0.003 end a 2 s note after 1.003 s.
    if (tone.decay > 0) length = std::min(length, tone.attack + longest);
    const std::size_t frames = static_cast<std::size_t>(std::ceil(length * kRate));

    Noise noise(seed);
    std::vector<VoiceOut> voices(tone.unison);
    for (int v = 0; v < tone.unison; ++v) {
        // Runs from -0.5 to 0.5 across the copies: three with detune 10 sit at -5, 0 and +5 cents,
        // panned -spread, 0 and +spread.
        double spreadAt = tone.unison > 1 ? double(v) / (tone.unison - 1) - 0.5 : 0.0;
        double detuned = hz * std::pow(2.0, tone.detune * spreadAt / 1200.0);
        voices[v].pan = tone.spread * 2.0 * spreadAt;
        std::vector<Running> running;
        for (const Partial& p : tone.partials) {
            if (detuned * p.ratio > 18000.0) continue;
            // Copies at scattered phases add in power, so dividing by the root keeps loudness
            // roughly constant: four copies play at half level each.
            double level = p.amp / std::sqrt(double(tone.unison));
            // At velocity 0.5 and bright 0.5, the partial at ratio 4 is halved, on top of the
            // overall velocity scaling below.
            if (p.ratio > 1 && velocity < 1) level *= std::pow(velocity, tone.bright * std::log2(p.ratio));
            double t60 = tone.decay * keyScale * std::pow(p.ratio, -tone.partialDecay);
            // Copies of a unison start at scattered phases, so they do not swell in together.
            double phase = tone.unison > 1 ? noise.Unit() : 0.0;
            running.push_back({phase, detuned * p.ratio / kRate, 1.0, DecayPerSample(t60), level});
        }
        std::vector<float>& out = voices[v].samples;
        out.assign(frames, 0.0f);
        const double taper = std::max<double>(1.0, frames / 20.0);
        for (std::size_t i = 0; i < frames; ++i) {
            double t = double(i) / kRate;
            double env = t < tone.attack ? 0.5 - 0.5 * std::cos(kPi * t / tone.attack) : 1.0;
            // The last stretch fades to zero: a note cut where its decay reached -60 dB ends cleanly.
            env *= std::min(1.0, double(frames - i) / taper);
            // Squared fall, a quarter left halfway through; without the clamp, a time past the
            // release would square back to a positive level.
            if (t > held) env *= std::pow(std::max(0.0, 1.0 - (t - held) / tone.release), 2.0);
            double bend = 1.0;
            if (tone.vibCents != 0) {
                // Vibrato deepens gradually over the delay instead of waiting for it to pass.
                double depth = std::min(1.0, t / std::max(tone.vibDelay, 1e-3));
                bend = std::pow(2.0, tone.vibCents * depth / 1200.0 * Sine(tone.vibRate * t));
            }
            double sum = 0;
            for (Running& r : running) {
                sum += r.level * r.amp * Sine(r.phase);
                // Accumulating phase lets the pitch bend without jumps in the waveform.
                r.phase += r.inc * bend;
                r.amp *= r.fall;
            }
            out[i] = static_cast<float>(sum * env * velocity);
        }
        // Added to the first copy only, so unison does not multiply it, and after the envelope, so
        // a slow attack does not soften it.
        if (v == 0 && tone.click > 0) {
            // A few milliseconds of band-limited noise: the mallet or the pick touching.
            Filter f;
            f.Tune(std::min(hz * 6.0, 6000.0), 1.2);
            std::size_t clickFrames = std::min<std::size_t>(frames, kRate / 50);
            for (std::size_t i = 0; i < clickFrames; ++i) {
                double t = double(i) / kRate;
                // Rises within 0.5 ms, then decays to about e^-8 by the 20 ms cut, too faint to
                // leave an edge.
                double env = std::exp(-t / 0.0025) * std::min(1.0, t / 0.0005);
                out[i] += static_cast<float>(f.Process(noise.Next(), FilterKind::Bandpass) * env *
                                             tone.click * velocity);
            }
        }
    }
    return voices;
}

} // namespace sound
