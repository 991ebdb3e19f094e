// zibbo_synth: renders one sound source of the game into a 16-bit 44.1 kHz WAV file.
//   zibbo_synth SOURCE.score|SOURCE.sfx OUTPUT.wav [--solo INSTRUMENT]
// --solo renders one instrument of a score alone, at the level it has in the full mix (no
// levelling), to balance the instruments of a mix while writing it.
// A .score is music written as notes (Score.h); a .sfx is a stack of synthesised layers (Sfx.h).
// The output is the same on every run: all randomness is seeded from the source.
#include "Score.h"
#include "Sfx.h"

#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    const bool solo = argc == 5 && std::string(argv[3]) == "--solo";
    if (argc != 3 && !solo) {
        std::fprintf(stderr, "usage: zibbo_synth SOURCE.score|SOURCE.sfx OUTPUT.wav [--solo INSTRUMENT]\n");
        return 2;
    }
    const std::string source = argv[1], output = argv[2];
    auto endsWith = [&](const char* ext) {
        std::string e(ext);
        return source.size() > e.size() && source.compare(source.size() - e.size(), e.size(), e) == 0;
    };
    try {
        if (endsWith(".score")) {
            auto rendered = sound::RenderScore(source, solo ? argv[4] : "");
            if (solo) rendered.finish.levelled = false;
            sound::FinishAndWrite(std::move(rendered.signal), rendered.finish, output);
        } else if (endsWith(".sfx")) {
            auto rendered = sound::RenderSfx(source);
            sound::FinishAndWrite(std::move(rendered.signal), rendered.finish, output);
        } else {
            std::fprintf(stderr, "%s: a source ends in .score or .sfx\n", source.c_str());
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::remove(output.c_str());
        return 1;
    }
    return 0;
}
