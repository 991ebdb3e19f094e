#pragma once
// Finishing a rendered sound: closing a loop, finding a clean seam, trimming, levelling and
// writing the 16-bit WAV file the game loads.
#include "Dsp.h"

#include <cstddef>
#include <string>

namespace sound {

struct Finish {
    int channels = 1;         // 1 or 2
    double peakDb = -3;       // level of the loudest sample, dBFS
    bool loop = false;        // the sound repeats seamlessly
    double length = 0;        // seconds; a loop's exact period; otherwise 0 = until it dies away
    double fade = 0;          // one-shot: seconds of fade-out before the cut
    bool levelled = true;     // scale to peakDb; false: a fixed -12 dB, to compare instruments played alone
    double seamSearch = 0.05; // loop: how far (s) before the start to look for a quiet seam
};

// Wraps everything past `frames` (release tails, echoes) back onto the start, as it would sound
// when the loop repeats, and cuts the signal to exactly `frames`.
void FoldLoop(Signal& signal, std::size_t frames);
// The frame within `window` frames before the start where the looped signal is closest to
// silence and flattest, so the file can start there with its first and last samples near zero.
std::size_t QuietestSeam(const Signal& signal, std::size_t window);
// Fades the last `frames` frames smoothly to silence.
void FadeOut(Signal& signal, std::size_t frames);
// Drops the silent end and fades the last few milliseconds, so a one-shot ends on zero.
void TrimTail(Signal& signal);

// Folds or trims, mixes down to mono when asked, scales to the peak and writes the file.
void FinishAndWrite(Signal signal, const Finish& finish, const std::string& path);

} // namespace sound
