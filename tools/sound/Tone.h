#pragma once
// A pitched instrument built from partials (additive synthesis): marimba, pluck, bell, pad and
// bass are all this one voice with different partials and envelopes.
//
// Parameters (key=value on an `instrument NAME tone` line):
//   partials=RATIO:AMP,...   partial frequencies (times the note) and levels, or instead
//   harmonics=N rolloff=P    N harmonics at level 1/k^P (P=1 bright like a saw, 2 soft)
//   decay=S          time the fundamental takes to fall by 60 dB at middle C (0: sustains)
//   partial_decay=P  a partial at ratio r dies r^P times faster than the fundamental
//   key_decay=P      higher notes die sooner: decay * (f / 261.6 Hz)^-P
//   attack=S release=S   fade in at the start, fade out after the note is let go
//   unison=N detune=CENTS spread=PAN   N copies spread in pitch and across the stereo field
//   vibrato=RATE:CENTS vibrato_delay=S
//   click=AMOUNT     a soft mallet or pick tick at the onset
//   bright=P         soft notes lose their upper partials (level * velocity^(P*log2 r))
#include "Dsp.h"
#include "Parse.h"

#include <cstdint>
#include <vector>

namespace sound {

struct Partial {
    double ratio = 1;
    double amp = 1;
};

struct Tone {
    std::vector<Partial> partials{{1, 1}};
    double decay = 0;
    double partialDecay = 1;
    double keyDecay = 0.3;
    double attack = 0.003, release = 0.2;
    int unison = 1;
    double detune = 0, spread = 0;
    double vibRate = 0, vibCents = 0, vibDelay = 0.2;
    double click = 0;
    double bright = 0.5;
};

Tone ReadTone(Params& params);

// One copy (unison voice) of a rendered note, mono, with its pan offset from the instrument's.
struct VoiceOut {
    std::vector<float> samples;
    double pan = 0;
};

// Renders a note of `hz` held for `held` seconds (its release follows) at `velocity` (0..1+).
std::vector<VoiceOut> RenderTone(const Tone& tone, double hz, double held, double velocity,
                                 std::uint64_t seed);

} // namespace sound
