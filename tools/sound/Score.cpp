/*
 * Reads a text score and renders it into one stereo signal. ReadSong builds a Song from top to
 * bottom, and each name must be defined above the line that uses it. RenderScore then walks
 * sections, patterns and events, converts beats to seconds and has RenderEvent mix each event into
 * two signals: dry, and a send that feeds the reverb. The result goes out with its Finish
 * settings, not yet folded, trimmed or levelled.
 */
#include "Score.h"

#include "Layer.h"
#include "Parse.h"
#include "Tone.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace sound {
namespace {

// A drum plays its layers relative to base, while a tone instrument plays tone and shifts it by
// octave.
struct Instrument {
    bool drum = false;
    Tone tone;
    std::vector<Layer> layers;
    int base = 60; // a drum's pitch as written: other notes play it higher or lower
    double gain = 1, pan = 0, reverb = 0, humanize = 0, velJitter = 0;
    int octave = 0;
};

struct Event {
    double beat = 0;        // from the pattern's start
    double length = 0;      // beats
    std::vector<int> notes; // MIDI numbers; a drum hit has its instrument's base
    double velocity = 1;
};

// The instrument is owned by the Song. Its name is kept as well, so that a solo render can pick
// patterns by it.
struct Pattern {
    const Instrument* instrument = nullptr;
    std::string instrumentName;
    int bars = 0;
    std::vector<Event> events;
};

struct Section {
    std::vector<const Pattern*> patterns;
    int bars = 0;
};

// Patterns, sections and the order hold plain pointers into these maps. Map entries stay in place
// when others are added or the whole Song is moved, so the pointers last as long as the maps do.
struct Song {
    double tempo = 100;
    int meter = 4;
    double swing = 0;
    // Negative means not set; RenderScore then takes 4 seconds for a loop and 2 otherwise.
    double tail = -1;
    std::uint64_t seed = 1;
    double room = 0.7, damp = 0.5, width = 1;
    Finish finish;
    std::map<std::string, std::unique_ptr<Instrument>> instruments;
    std::map<std::string, Pattern> patterns;
    std::map<std::string, Section> sections;
    std::vector<const Section*> order;
};

template <class T>
const T& Find(const Line& line, const std::map<std::string, T>& table, const std::string& name,
              const char* what) {
    auto it = table.find(name);
    if (it == table.end()) Fail(line, std::string("no ") + what + " named '" + name + "'");
    // The result refers to the entry inside the table, so callers may keep its address.
    return it->second;
}

bool YesNo(const Line& line, const std::string& word) {
    if (word == "yes") return true;
    if (word == "no") return false;
    Fail(line, "expected yes or no");
}

// Reads `instrument NAME tone|drum ...` and the indented `layer` lines after it.
std::size_t ReadInstrument(Song& song, const std::vector<Line>& lines, std::size_t at) {
    const Line& line = lines[at];
    if (line.words.size() < 3) Fail(line, "instrument NAME tone|drum ...");
    auto inst = std::make_unique<Instrument>();
    inst->drum = line.words[2] == "drum";
    if (!inst->drum && line.words[2] != "tone") Fail(line, "an instrument is a tone or a drum");
    Params p(line, 3);
    inst->gain = p.Decibels("gain", 0);
    inst->pan = std::clamp(p.Number("pan", 0), -1.0, 1.0);
    inst->reverb = p.Number("reverb", 0);
    inst->octave = static_cast<int>(p.Number("octave", 0));
    inst->humanize = p.Number("humanize", 0);
    inst->velJitter = p.Number("vel_jitter", 0);
    if (inst->drum) {
        std::string base = p.Text("base", "C4");
        inst->base = NoteNumber(base);
        if (inst->base < 0) Fail(line, "base is a note name");
    } else {
        inst->tone = ReadTone(p);
    }
    // This waits until ReadTone has taken its own keys from the same Params; checked earlier, they
    // would be reported as unknown.
    p.Finish();
    std::size_t next = at + 1;
    // words[0] exists because ReadLines drops lines without words. Any other indented line ends
    // the loop and is then rejected by ReadSong.
    for (; next < lines.size() && lines[next].indented && lines[next].words[0] == "layer"; ++next) {
        if (!inst->drum) Fail(lines[next], "only a drum has layers");
        Params lp(lines[next], 1);
        inst->layers.push_back(ReadLayer(lp));
        lp.Finish();
    }
    if (inst->drum && inst->layers.empty()) Fail(line, "a drum needs at least one layer");
    // Replacing an instrument would destroy the object that earlier patterns point to.
    if (song.instruments.count(line.words[1])) Fail(line, "instrument '" + line.words[1] + "' defined twice");
    song.instruments[line.words[1]] = std::move(inst);
    return next;
}

// The line is kept so that a bar of the wrong length is reported where it was written.
struct Bar {
    std::vector<std::string> tokens;
    const Line* line = nullptr;
};

// Splits the bar lines into bars of tokens, expanding TOKEN*N and %.
std::vector<Bar> ReadBars(const std::vector<Line>& lines, std::size_t from, std::size_t to) {
    std::vector<Bar> bars;
    for (std::size_t i = from; i < to; ++i) {
        const Line& line = lines[i];
        std::vector<std::string> bar;
        bool open = false;
        for (const std::string& word : line.words) {
            if (word == "|") {
                // One | both closes a bar and opens the next, so "| C5 . | E5 . |" makes two bars.
                // Nothing is added for the first | or for two in a row.
                if (open && !bar.empty()) {
                    if (bar.size() == 1 && bar[0] == "%") {
                        if (bars.empty()) Fail(line, "% with no bar before it");
                        // The stored bar is already expanded, so several % in a row work, and the
                        // bar copied may come from the line above.
                        bar = bars.back().tokens;
                    }
                    bars.push_back({bar, &line});
                }
                bar.clear();
                open = true;
                continue;
            }
            if (!open) Fail(line, "a bar starts with |");
            auto star = word.find('*');
            if (star == std::string::npos) {
                bar.push_back(word);
                continue;
            }
            int count = static_cast<int>(ParseNumber(line, word.substr(star + 1)));
            if (count < 1 || count > 64) Fail(line, "bad repeat count in '" + word + "'");
            // Repeats are expanded before bars are measured: "C5 -*3" fills four steps and sounds
            // as one long note.
            bar.insert(bar.end(), count, word.substr(0, star));
        }
        // Bars can't run over into the next line.
        if (!bar.empty()) Fail(line, "a bar must end with |");
    }
    return bars;
}

Event ParseHit(const Line& line, const std::string& token, const Instrument& inst, double velocity) {
    Event e;
    e.velocity = velocity;
    std::string body = token;
    if (auto at = token.find('@'); at != std::string::npos) {
        body = token.substr(0, at);
        e.velocity *= ParseNumber(line, token.substr(at + 1));
    }
    if (inst.drum && (body == "x" || body == "o")) {
        if (body == "o") e.velocity *= 0.5;
        // The base note plays the drum at its written pitch. A drum pattern may also use note
        // names, which fall through to the loop below and play it higher or lower.
        e.notes.push_back(inst.base);
        return e;
    }
    std::size_t start = 0;
    // The <= lets an empty name after a trailing + be examined, so "C4+" is rejected instead of
    // passing as C4.
    while (start <= body.size()) {
        std::size_t plus = body.find('+', start);
        std::string name = body.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        int midi = NoteNumber(name);
        if (midi < 0) Fail(line, "not a note, chord or hit: '" + token + "'");
        e.notes.push_back(midi);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return e;
}

std::size_t ReadPattern(Song& song, const std::vector<Line>& lines, std::size_t at) {
    const Line& line = lines[at];
    if (line.words.size() < 3) Fail(line, "pattern NAME INSTRUMENT ...");
    Pattern pattern;
    pattern.instrument = Find(line, song.instruments, line.words[2], "instrument").get();
    pattern.instrumentName = line.words[2];
    Params p(line, 3);
    const double step = p.Number("step", 0.5);
    const double velocity = p.Number("velocity", 1);
    const int octave = static_cast<int>(p.Number("octave", 0));
    p.Finish();
    const double perBar = song.meter / step;
    // With a meter of 4, a step of 1/2 gives 8 steps and 0.3 gives 13.33, which is refused. The
    // tolerance allows for steps such as 1/3 that have no exact binary value.
    if (step <= 0 || std::abs(perBar - std::round(perBar)) > 1e-9) Fail(line, "the step must divide the bar");

    std::size_t end = at + 1;
    while (end < lines.size() && lines[end].indented)
        ++end;
    auto bars = ReadBars(lines, at + 1, end);
    if (bars.empty()) Fail(line, "the pattern has no bars");
    pattern.bars = static_cast<int>(bars.size());
    // The note that a - would lengthen. It isn't reset at a bar line, so a note can be held into
    // the next bar, but a rest clears it.
    Event* sounding = nullptr;
    int stepIndex = 0;
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const Line& where = *bars[b].line;
        if (bars[b].tokens.size() != static_cast<std::size_t>(std::lround(perBar)))
            Fail(where, "bar " + std::to_string(b + 1) + " of '" + line.words[1] + "' has " +
                            std::to_string(bars[b].tokens.size()) + " steps, the meter needs " +
                            std::to_string(std::lround(perBar)));
        for (const std::string& token : bars[b].tokens) {
            if (token == ".") {
                sounding = nullptr;
            } else if (token == "-") {
                if (!sounding) Fail(where, "- holds nothing in '" + line.words[1] + "'");
                sounding->length += step;
            } else {
                Event e = ParseHit(where, token, *pattern.instrument, velocity);
                // stepIndex counts through the whole pattern, so step 9 at 0.5 is beat 4.5. Events
                // therefore end up in rising order of beat, which RenderScore relies on to stop
                // early.
                e.beat = stepIndex * step;
                e.length = step;
                for (int& n : e.notes)
                    n += 12 * octave;
                pattern.events.push_back(e);
                // Taken afresh after each push_back, because the vector may move its events when
                // it grows.
                sounding = &pattern.events.back();
            }
            ++stepIndex;
        }
    }
    if (song.patterns.count(line.words[1])) Fail(line, "pattern '" + line.words[1] + "' defined twice");
    song.patterns[line.words[1]] = std::move(pattern);
    return end;
}

void ReadHeader(Song& song, const Line& line) {
    const std::string& key = line.words[0];
    if (key == "reverb") {
        Params p(line, 1);
        // The current value is the fallback, so a second reverb line changes just the keys it
        // names.
        song.room = p.Number("room", song.room);
        song.damp = p.Number("damp", song.damp);
        song.width = p.Number("width", song.width);
        p.Finish();
        return;
    }
    if (line.words.size() != 2) Fail(line, key + " takes one value");
    const std::string& value = line.words[1];
    if (key == "tempo")
        song.tempo = ParseNumber(line, value);
    else if (key == "meter")
        song.meter = static_cast<int>(ParseNumber(line, value));
    else if (key == "swing")
        song.swing = std::clamp(ParseNumber(line, value), 0.0, 0.5);
    else if (key == "channels")
        song.finish.channels = ParseNumber(line, value) == 1 ? 1 : 2;
    else if (key == "peak")
        song.finish.peakDb = ParseNumber(line, value);
    else if (key == "loop")
        song.finish.loop = YesNo(line, value);
    else if (key == "tail")
        song.tail = ParseNumber(line, value);
    else if (key == "fade")
        song.finish.fade = ParseNumber(line, value);
    else if (key == "seed")
        song.seed = static_cast<std::uint64_t>(ParseNumber(line, value));
    else
        Fail(line, "unknown setting '" + key + "'");
    // Checked after each setting, so ReadPattern never sees a meter of zero. The meter line has to
    // come before the patterns: their bars are measured against the value known at that point,
    // while RenderScore uses the final one.
    if (song.tempo <= 0 || song.meter <= 0) Fail(line, "tempo and meter must be positive");
}

Song ReadSong(const std::string& path) {
    Song song;
    // Scores start from a lower peak and from stereo, unlike the defaults in Finish; header lines
    // may override both.
    song.finish.peakDb = -8;
    song.finish.channels = 2;
    auto lines = ReadLines(path);
    // No step in the loop head: ReadInstrument and ReadPattern return the index of the first line
    // they didn't use.
    for (std::size_t i = 0; i < lines.size();) {
        const Line& line = lines[i];
        const std::string& key = line.words[0];
        if (line.indented) Fail(line, "an indented line belongs under an instrument or a pattern");
        if (key == "instrument") {
            i = ReadInstrument(song, lines, i);
            continue;
        }
        if (key == "pattern") {
            i = ReadPattern(song, lines, i);
            continue;
        }
        if (key == "section") {
            if (line.words.size() < 3) Fail(line, "section NAME PATTERN...");
            Section section;
            for (std::size_t w = 2; w < line.words.size(); ++w) {
                section.patterns.push_back(&Find(line, song.patterns, line.words[w], "pattern"));
                section.bars = std::max(section.bars, section.patterns.back()->bars);
            }
            song.sections[line.words[1]] = section;
        } else if (key == "song") {
            for (std::size_t w = 1; w < line.words.size(); ++w)
                song.order.push_back(&Find(line, song.sections, line.words[w], "section"));
        } else {
            ReadHeader(song, line);
        }
        ++i;
    }
    if (song.order.empty()) throw SourceError(path + ": no song line");
    return song;
}

// Swing: within each beat the off-beat eighth comes late; the grid in between stretches to match.
double SwingBeat(double beat, double swing) {
    double whole = std::floor(beat);
    double p = beat - whole;
    // With swing 0.1, mid is 0.55: beat 2.5 moves to 2.55, 2.25 to 2.275 and 2.75 to 2.775. Whole
    // beats stay put, and swing 0 changes nothing.
    double mid = 0.5 + 0.5 * swing;
    return whole + (p < 0.5 ? p * 2 * mid : mid + (p - 0.5) * 2 * (1 - mid));
}

void AddPanned(Signal& dry, Signal& send, const std::vector<float>& mono, std::size_t offset, double pan,
               double gain, double reverb) {
    // Maps pan -1..1 to a quarter turn, so the squares of the two gains add up to the same total
    // at every position; the centre gives about 0.707 on each side. The clamp is needed because
    // RenderEvent adds the voice's pan to the instrument's.
    double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    float gl = static_cast<float>(std::cos(angle) * gain), gr = static_cast<float>(std::sin(angle) * gain);
    // The send is taken after pan and gain, so the echo follows the note's place and loudness.
    float sl = static_cast<float>(reverb) * gl, sr = static_cast<float>(reverb) * gr;
    dry.Grow(offset + mono.size());
    send.Grow(offset + mono.size());
    for (std::size_t i = 0; i < mono.size(); ++i) {
        dry.left[offset + i] += mono[i] * gl;
        dry.right[offset + i] += mono[i] * gr;
        send.left[offset + i] += mono[i] * sl;
        send.right[offset + i] += mono[i] * sr;
    }
}

void RenderEvent(const Instrument& inst, const Event& e, double start, double held, std::uint64_t seed,
                 Noise& jitter, Signal& dry, Signal& send) {
    // Both jitter values are drawn even when their amounts are 0, so changing humanize on one
    // instrument doesn't shift the random values the others get. The limit at 0 keeps an early
    // first note from becoming a negative offset.
    double t = std::max(0.0, start + inst.humanize * jitter.Next());
    // The floor means that even a note written with @0 sounds faintly.
    double velocity = std::max(0.05, e.velocity * (1.0 + inst.velJitter * jitter.Next()));
    std::size_t offset = static_cast<std::size_t>(std::llround(t * kRate));
    for (int note : e.notes) {
        if (inst.drum) {
            std::vector<float> mono;
            // Note 72 on a drum with base 60 gives 2. The held time isn't used for drums, so -
            // doesn't lengthen a hit.
            double pitch = std::pow(2.0, (note - inst.base) / 12.0);
            for (const Layer& layer : inst.layers)
                RenderLayer(layer, pitch, velocity, mono, static_cast<std::size_t>(layer.at * kRate));
            AddPanned(dry, send, mono, offset, inst.pan, inst.gain, inst.reverb);
            continue;
        }
        double hz = MidiToHz(note + 12 * inst.octave);
        // Notes of a chord share start and velocity but get different seeds.
        for (const VoiceOut& voice : RenderTone(inst.tone, hz, held, velocity, seed++))
            AddPanned(dry, send, voice.samples, offset, inst.pan + voice.pan, inst.gain, inst.reverb);
    }
}

} // namespace

RenderedScore RenderScore(const std::string& path, const std::string& solo) {
    Song song = ReadSong(path);
    const double secondsPerBeat = 60.0 / song.tempo;
    Signal dry, send;
    Noise jitter(song.seed);
    std::uint64_t seed = song.seed * 7919;
    double sectionBeat = 0;
    for (const Section* section : song.order) {
        for (const Pattern* pattern : section->patterns) {
            // The section's beats are still counted below, so soloed notes keep their place in the
            // song.
            if (!solo.empty() && pattern->instrumentName != solo) continue;
            const double patternBeats = pattern->bars * song.meter;
            // A 2-bar pattern in a 5-bar section starts at bars 0, 2 and 4, and the last pass is
            // cut short. ReadPattern refuses patterns without bars, which would make this loop
            // endless.
            for (int rep = 0; rep * pattern->bars < section->bars; ++rep) {
                for (const Event& e : pattern->events) {
                    double beat = rep * patternBeats + e.beat;
                    // Limits where notes start, not where they end: one that begins in time may
                    // ring into the next section.
                    if (beat >= section->bars * song.meter) break;
                    double from = SwingBeat(sectionBeat + beat, song.swing);
                    // The end is swung as well, so notes still meet. At tempo 100 and swing 0.1,
                    // the first eighth of a beat lasts 0.33 s and the second 0.27 s.
                    double to = SwingBeat(sectionBeat + beat + e.length, song.swing);
                    RenderEvent(*pattern->instrument, e, from * secondsPerBeat, (to - from) * secondsPerBeat,
                                seed++, jitter, dry, send);
                }
            }
        }
        sectionBeat += section->bars * song.meter;
    }
    const double songSeconds = sectionBeat * secondsPerBeat;
    const double tail = song.tail >= 0 ? song.tail : (song.finish.loop ? 4.0 : 2.0);
    // Room for the echo to die away after the last note; a loop folds all of it back in.
    const std::size_t songFrames = static_cast<std::size_t>(std::llround(songSeconds * kRate));
    // The larger of the two sizes counts, since the last notes may ring past the song's end.
    send.Grow(std::max(send.Size(), songFrames) + static_cast<std::size_t>(tail * kRate));
    dry.Grow(send.Size());
    Reverb(song.room, song.damp, song.width).Process(send, dry);

    RenderedScore out{std::move(dry), song.finish};
    // A loop's length leaves out the tail, so that FoldLoop wraps it onto the start. Eight bars of
    // 4 at tempo 100 give 32 * 0.6 = 19.2 s.
    out.finish.length = song.finish.loop ? songSeconds : songSeconds + tail;
    return out;
}

} // namespace sound
