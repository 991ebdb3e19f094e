#pragma once
// Reading the sound sources: lines of words, `key=value` parameters, numbers, note names.
// Every mistake in a source is reported as "file:line: message" and stops the build.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace sound {

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One non-blank line of a source, comments (from '#') removed, split on white space.
struct Line {
    std::string file;
    int number = 0;
    bool indented = false; // starts with white space: it belongs to the block above
    std::vector<std::string> words;
};

std::vector<Line> ReadLines(const std::string& path);
[[noreturn]] void Fail(const Line& line, const std::string& message);

// "0.25", "-3", "1/2".
double ParseNumber(const Line& line, const std::string& text);
// MIDI note number of "C4", "F#3", "Bb5" (C4 = 60); -1 when the text is not a note name.
int NoteNumber(const std::string& text);
double MidiToHz(double midi);
// A frequency in Hz or a note name.
double ParseFrequency(const Line& line, const std::string& text);

// A value that may glide: "440" or "440>880" (from > to).
struct Glide {
    double from = 0;
    double to = 0;
};

// The `key=value` words of a line from `first` on. Reading a key marks it used; Finish() rejects
// keys nobody read, so a misspelt parameter is an error instead of a silent default.
class Params {
public:
    Params(const Line& line, std::size_t first);
    bool Has(const std::string& key) const { return m_values.count(key) != 0; }
    double Number(const std::string& key, double fallback);
    double Decibels(const std::string& key, double fallbackDb); // returns a linear gain
    double Frequency(const std::string& key, double fallback);
    Glide FrequencyGlide(const std::string& key, double fallback);
    std::string Text(const std::string& key, const std::string& fallback);
    // "rate:amount" pairs such as vibrato=5:12.
    std::pair<double, double> Pair(const std::string& key, std::pair<double, double> fallback);
    const Line& Source() const { return m_line; }
    void Finish() const;

private:
    const std::string* Take(const std::string& key);
    const Line& m_line;
    std::map<std::string, std::string> m_values;
    std::map<std::string, bool> m_used;
};

} // namespace sound
