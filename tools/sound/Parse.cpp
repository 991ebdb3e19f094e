/*
 * Reads the text sources and turns their words into numbers, notes and named parameters. ReadLines
 * makes the Line records, and the parsers take a Line so that Fail can say where a mistake is. A
 * Params object is built from one line, queried key by key, and closed with Finish once the
 * reading is done.
 */
#include "Parse.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sound {

std::vector<Line> ReadLines(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SourceError(path + ": cannot open");
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank lines are dropped, so the numbers in messages match the source.
        ++number;
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        // Indentation has to be noted here, because splitting into words loses the leading white
        // space.
        Line line{path, number, !text.empty() && (text[0] == ' ' || text[0] == '\t'), {}};
        std::istringstream words(text);
        for (std::string word; words >> word;)
            line.words.push_back(word);
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

void Fail(const Line& line, const std::string& message) {
    throw SourceError(line.file + ":" + std::to_string(line.number) + ": " + message);
}

double ParseNumber(const Line& line, const std::string& text) {
    auto slash = text.find('/');
    // Each half goes through the same checks, so "1/" fails on its empty second half.
    if (slash != std::string::npos)
        return ParseNumber(line, text.substr(0, slash)) / ParseNumber(line, text.substr(slash + 1));
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it can't use; requiring the end of the text rejects
    // "3x".
    if (text.empty() || *end != '\0' || !std::isfinite(value)) Fail(line, "not a number: '" + text + "'");
    return value;
}

int NoteNumber(const std::string& text) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') return -1;
    int note = kSemitone[text[0] - 'A'];
    std::size_t i = 1;
    if (text[i] == '#' || text[i] == 'b') {
        note += text[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= text.size()) return -1;
    bool negative = text[i] == '-';
    if (negative) ++i;
    if (i + 1 != text.size() || text[i] < '0' || text[i] > '9') return -1;
    int octave = (text[i] - '0') * (negative ? -1 : 1);
    // "Bb5" gives 11 - 1 = 10, then (5 + 1) * 12 + 10 = 82.
    return (octave + 1) * 12 + note;
}

double MidiToHz(double midi) {
    // Note 69 is 440 Hz and 12 semitones double it, so note 81 is 880 Hz.
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double ParseFrequency(const Line& line, const std::string& text) {
    // The order is free of clashes: a note name starts with a capital A to G and has an octave
    // digit, so ParseNumber would refuse it.
    if (int midi = NoteNumber(text); midi >= 0) return MidiToHz(midi);
    double hz = ParseNumber(line, text);
    if (hz <= 0) Fail(line, "a frequency must be positive: '" + text + "'");
    return hz;
}

// Only a reference to the line is kept, so the Line must outlive this object. The first '=' ends
// the key, and any later one belongs to the value.
Params::Params(const Line& line, std::size_t first) : m_line(line) {
    for (std::size_t i = first; i < line.words.size(); ++i) {
        const std::string& word = line.words[i];
        auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == word.size())
            Fail(line, "expected key=value, found '" + word + "'");
        std::string key = word.substr(0, eq);
        if (m_values.count(key)) Fail(line, "'" + key + "' given twice");
        m_values[key] = word.substr(eq + 1);
        m_used[key] = false;
    }
}

const std::string* Params::Take(const std::string& key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return nullptr;
    m_used[key] = true;
    // The pointer stays valid because nothing is added to the map after construction.
    return &it->second;
}

double Params::Number(const std::string& key, double fallback) {
    const std::string* v = Take(key);
    return v ? ParseNumber(m_line, *v) : fallback;
}

double Params::Decibels(const std::string& key, double fallbackDb) {
    // The fallback is in decibels too: 0 gives a gain of 1, and -20 gives 0.1.
    return std::pow(10.0, Number(key, fallbackDb) / 20.0);
}

double Params::Frequency(const std::string& key, double fallback) {
    const std::string* v = Take(key);
    return v ? ParseFrequency(m_line, *v) : fallback;
}

Glide Params::FrequencyGlide(const std::string& key, double fallback) {
    const std::string* v = Take(key);
    if (!v) return {fallback, fallback};
    auto arrow = v->find('>');
    if (arrow == std::string::npos) {
        double f = ParseFrequency(m_line, *v);
        // Equal ends mean a steady pitch, which RenderSfx tests for when it fits a loop.
        return {f, f};
    }
    return {ParseFrequency(m_line, v->substr(0, arrow)), ParseFrequency(m_line, v->substr(arrow + 1))};
}

std::string Params::Text(const std::string& key, const std::string& fallback) {
    const std::string* v = Take(key);
    return v ? *v : fallback;
}

std::pair<double, double> Params::Pair(const std::string& key, std::pair<double, double> fallback) {
    const std::string* v = Take(key);
    if (!v) return fallback;
    auto colon = v->find(':');
    if (colon == std::string::npos) Fail(m_line, key + " takes two numbers as a:b");
    return {ParseNumber(m_line, v->substr(0, colon)), ParseNumber(m_line, v->substr(colon + 1))};
}

// Call this after the last read, since a key not yet asked for counts as unknown. Has() doesn't
// mark a key as read.
void Params::Finish() const {
    for (const auto& [key, used] : m_used)
        if (!used) Fail(m_line, "unknown parameter '" + key + "'");
}

} // namespace sound
