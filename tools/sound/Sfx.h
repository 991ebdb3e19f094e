#pragma once
// A sound effect written as text (.sfx): settings, then one `layer` line per voice (Layer.h).
//
//   peak -3            level of the loudest sample, dBFS
//   length SECONDS     cut there (default: when the last layer ends)
//   fade SECONDS       fade-out before the cut
//   loop yes|no        the sound is one period of a seamless loop of `length`
//   layer wave=... freq=... at=... (any number)
//
// In a loop, steady pitches and vibrato/tremolo rates are nudged to a whole number of cycles per
// period, and whatever rings past the end comes back in at the start, so the seam is inaudible.
#include "Output.h"

#include <string>

namespace sound {

struct RenderedSfx {
    Signal signal;
    Finish finish;
};

RenderedSfx RenderSfx(const std::string& path);

} // namespace sound
