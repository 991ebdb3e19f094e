#pragma once
// A piece of music written as text (.score): instruments, patterns of notes on a step grid,
// sections made of patterns, and the song as a list of sections.
//
//   tempo 100            beats per minute          meter 4    beats per bar
//   swing 0.1            lateness of off-beat eighths, as a share of an eighth
//   channels 2  peak -8  loop yes|no  tail SECONDS  fade SECONDS  seed N
//   reverb room=0..1 damp=0..1 width=0..1
//
//   instrument NAME tone gain=DB pan=-1..1 reverb=SEND octave=N humanize=S vel_jitter=V ...
//   instrument NAME drum gain=DB pan=... reverb=... base=NOTE
//     layer wave=... (indented: the drum's layers, see Layer.h)
//
//   pattern NAME INSTRUMENT step=1/2 velocity=V octave=N
//     | C5 . E5 - G5@0.7 . C5+E5+G5 - |   (indented bars)
//
// Bar tokens, one per step: a note (C5, F#4, Bb3), a chord (F3+A3+C4), a drum hit x (o: soft),
// any of them with @VELOCITY; - holds the sound before it one step longer; . is a rest;
// TOKEN*N repeats a token; % alone repeats the previous bar. Each bar must fill the meter.
//
//   section NAME PATTERN...   (as long as its longest pattern; shorter ones repeat)
//   song SECTION...
//
// With `loop yes` the song is one period of a seamless loop: what rings past the end (releases,
// echoes) comes back in at the start, as it does when the game repeats the file.
#include "Output.h"

#include <string>

namespace sound {

struct RenderedScore {
    Signal signal;
    Finish finish;
};

// `solo` (for the author balancing a mix): render only that instrument's patterns.
RenderedScore RenderScore(const std::string& path, const std::string& solo = "");

} // namespace sound
