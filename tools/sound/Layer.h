#pragma once
// One oscillator or noise voice with an envelope, a pitch glide, a sweeping filter, vibrato and
// tremolo. Effects are stacks of layers; the drums of the scores are too.
//
// Parameters (key=value on a `layer` line):
//   at=SECONDS        start time in the sound
//   wave=sine|triangle|square|saw|noise       duty=0..1 for square
//   freq=HZ|NOTE[>HZ|NOTE]  glide=SECONDS (default: the whole layer)  curve=exp|lin
//   attack=S hold=S   then either decay=S (exponential, time to fall by 60 dB) or release=S
//                     (smooth fade to silence)
//   gain=DB
//   filter=lowpass|highpass|bandpass  cutoff=HZ[>HZ]  sweep=SECONDS  q=RESONANCE
//   vibrato=RATE:CENTS  tremolo=RATE:DEPTH (depth 1 = silent at the troughs, a trough at t=0)
//   seed=N            noise seed
#include "Dsp.h"
#include "Parse.h"

#include <vector>

namespace sound {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Layer {
    double at = 0;
    Wave wave = Wave::Sine;
    Glide freq{440, 440};
    double glide = -1;
    bool expCurve = true;
    double duty = 0.5;
    double attack = 0.002, hold = 0, decay = 0.2, release = 0;
    double gain = 1;
    FilterKind filter = FilterKind::None;
    Glide cutoff{2000, 2000};
    double sweep = -1;
    double q = 0.707;
    double vibRate = 0, vibCents = 0;
    double tremRate = 0, tremDepth = 0;
    std::uint64_t seed = 1;

    double Length() const { return attack + hold + (release > 0 ? release : decay); }
};

Layer ReadLayer(Params& params);

// Adds the layer into `out` from sample `offset` (growing it as needed), its pitch multiplied by
// `pitch` and its level by `level`. The layer's own `at` is not applied here.
void RenderLayer(const Layer& layer, double pitch, double level, std::vector<float>& out, std::size_t offset);

} // namespace sound
