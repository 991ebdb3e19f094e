/*
 * Turns an argument list into an Options value, or into the first error met. One pass reads the
 * arguments in order: options that take a value go through a table of setters that parse and store
 * in one go, while plain flags are matched directly. Both kinds leave their name in one list, and
 * the checks after the pass use it to tell an option that was given from one left at its default.
 * The number and size readers accept a text only when it is used up to its last character.
 */
#include "runner/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <locale>
#include <map>
#include <sstream>
#include <type_traits>

namespace {

// Reads the whole text as one number: "12" gives 12, while "12px", " 12" and "" give false. out
// can change even when the result is false ("12px" leaves 12 in it), so it counts only after true.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    // Comes first because the look at text.front() below needs at least one character.
    if (text.empty()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // Older libc++ (Android, browser) has no floating-point from_chars: read it the same
        // way with the classic locale, no leading blanks or sign, and nothing left over.
        if (text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
        std::istringstream in(text);
        in.imbue(std::locale::classic());
        in >> std::noskipws >> out;
        // With "0.5s" the number is read but peek finds the s, so the text is refused. fail is
        // asked before peek, since peek on a stream already at its end sets the fail bit itself.
        return !in.fail() && in.peek() == std::char_traits<char>::eof();
    } else {
        const char* end = text.data() + text.size();
        auto [p, ec] = std::from_chars(text.data(), end, out);
        // A value too large for T is an error, and an unsigned T takes no minus sign: as a seed,
        // 4294967296 and -1 are both refused. p short of the end means characters were left over.
        return ec == std::errc() && p == end;
    }
}

// Splits at the first x of either case: "640x1136" gives 640 and 1136, and "640x1136x2" fails
// because its second half is not a whole number. w and h are written before the range checks, so
// after false they must not be used; ParseOptions drops its whole result then. The 16384 limit is
// tested before the products, which keeps them within int.
bool ParseScreen(const std::string& text, int& w, int& h) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    // A phone screen is at most a few times longer than it is wide; beyond 4:1 the render size
    // the game derives from it would be absurd.
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384 && w <= 4 * h && h <= 4 * w;
}

} // namespace

// The defaults named in this text (0.9, 1/60) are copies of the initializers in Options and have
// to change with them.
std::string UsageText() {
    return "usage: zibbo [options]\n"
           "  --headless            run without a window or audio device, at a fixed frame time\n"
           "  --render              draw frames in headless mode (real screenshots)\n"
           "  --autoplay[=ACC]      a bot plays round after round (accuracy 0..1, default 0.9;\n"
           "                        'random': it taps at random moments)\n"
           "  --data-dir DIR        persistent data folder\n"
           "  --settings FILE       settings file (JSON)\n"
           "  --seed N              seed of the shared random generator\n"
           "  --frames N            stop after N frames\n"
           "  --seconds S           stop after S seconds (unscaled)\n"
           "  --dt S                frame time of headless runs, 0.001 to 0.1 (default 1/60)\n"
           "  --screen WxH          device screen size to emulate\n"
           "  --lang CODE           system language (en, ko, ja, zh-Hant, zh-Hans, de, ...)\n"
           "  --input FILE          scripted input (JSON array of steps)\n"
           "  --trace FILE          write the event trace (JSON lines)\n"
           "  --record FILE         record the run (seed, frame times, window input) to FILE\n"
           "  --replay FILE         play a recorded run headless, frame for frame\n"
           "  --round-record FILE   append the record of every finished round to FILE (JSON lines)\n"
           "  --verify-round FILE   play a round record headless; print its version and score\n"
           "  --simulation-version  print this build's simulation version\n"
           "  --realtime            headless frames keep to the wall clock\n"
           "  --assets DIR          asset folder (default: assets next to the executable)\n"
           "  --help                this text\n";
}

std::variant<Options, OptionsError> ParseOptions(const std::vector<std::string>& args) {
    Options o;
    // The --dt text as typed, for the range message: o.dt holds only NaN or a rounded float by
    // then.
    std::string dtText;
    using Setter = std::function<bool(const std::string&)>;
    // The setters write through references into this call's locals, so the table must not outlive
    // it. Text setters store first and refuse an empty value, so "--trace=" is an error and not
    // the same as leaving it out. Number setters store only after their checks, in a comma
    // expression that ends in true. A repeated option overwrites: "--seed 1 --seed 2" leaves 2.
    const std::map<std::string, Setter> valued{
        {"--data-dir", [&](const std::string& v) { o.dataDir = v; return !v.empty(); }},
        {"--settings", [&](const std::string& v) { o.settingsFile = v; return !v.empty(); }},
        {"--input", [&](const std::string& v) { o.inputFile = v; return !v.empty(); }},
        {"--trace", [&](const std::string& v) { o.traceFile = v; return !v.empty(); }},
        {"--record", [&](const std::string& v) { o.recordFile = v; return !v.empty(); }},
        {"--replay", [&](const std::string& v) { o.replayFile = v; return !v.empty(); }},
        {"--round-record", [&](const std::string& v) { o.roundRecordFile = v; return !v.empty(); }},
        {"--verify-round", [&](const std::string& v) { o.verifyRoundFile = v; return !v.empty(); }},
        {"--lang", [&](const std::string& v) { o.lang = v; return !v.empty(); }},
        {"--assets", [&](const std::string& v) { o.assetDir = v; return !v.empty(); }},
        {"--seed", [&](const std::string& v) { std::uint32_t s; return ParseNumber(v, s) && (o.seed = s, true); }},
        {"--frames", [&](const std::string& v) { std::int64_t f; return ParseNumber(v, f) && f >= 0 && (o.frames = f, true); }},
        {"--seconds", [&](const std::string& v) { double s; return ParseNumber(v, s) && std::isfinite(s) && s >= 0 && (o.seconds = s, true); }},
        // Checked against its range below, whatever it says, so the message can name the range.
        {"--dt", [&](const std::string& v) { double d; o.dt = ParseNumber(v, d) ? static_cast<float>(d) : std::nanf(""); dtText = v; return true; }},
        {"--screen", [&](const std::string& v) { return ParseScreen(v, o.screenW, o.screenH) && (o.screenGiven = true); }},
    };
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only an argument that begins with -- is split, and at its first =, so "--data-dir=a=b"
        // gives the value "a=b".
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        seen.push_back(arg);
        if (arg == "--headless" && !hasInlineValue) o.headless = true;
        else if (arg == "--render" && !hasInlineValue) o.render = true;
        else if (arg == "--simulation-version" && !hasInlineValue) o.simulationVersion = true;
        else if (arg == "--realtime" && !hasInlineValue) o.realtime = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--autoplay") {
            // The accuracy is optional and so counts only when joined with =. In "--autoplay 0.5"
            // the 0.5 is read as an argument of its own and refused as unknown.
            o.autoplay = true;
            if (hasInlineValue && value == "random") {
                o.autoplayRandom = true;
            } else if (hasInlineValue) {
                float a;
                if (!ParseNumber(value, a) || !(a >= 0 && a <= 1)) // NaN included
                    return OptionsError{"--autoplay: the accuracy must be a number from 0 to 1, not '" + value + "'"};
                o.autoplayAccuracy = a;
            }
        } else if (auto it = valued.find(arg); it != valued.end()) {
            if (!hasInlineValue) {
                if (i + 1 >= args.size()) return OptionsError{arg + " needs a value"};
                // Taken as it stands, even when it begins with --. Moving i on keeps the loop from
                // reading it as an option too.
                value = args[++i];
            }
            if (!it->second(value)) return OptionsError{arg + ": malformed value '" + value + "'"};
        } else {
            // Quotes args[i], since arg has lost its = part by now.
            return OptionsError{"unknown option '" + args[i] + "'"};
        }
    }
    // A frame time outside 1 ms .. 100 ms would make a run endless or its physics meaningless.
    if (!(o.dt >= 0.001f && o.dt <= 0.1f))
        return OptionsError{"--dt: the frame time must be a number of seconds from 0.001 to 0.1, not '" + dtText + "'"};
    // Asks whether both were given, not what they hold: "--frames 0 --seconds 5" is refused as
    // well.
    if (o.frames && o.seconds) return OptionsError{"--frames and --seconds cannot be used together"};
    if (!o.verifyRoundFile.empty()) {
        // A round record decides everything about its round, and verifying it writes nothing.
        for (const std::string& option : seen)
            if (option != "--verify-round" && option != "--trace" && option != "--assets" && option != "--headless")
                return OptionsError{option + " cannot be used with --verify-round: the record decides the round, "
                                             "and a verification writes nothing but its trace"};
        o.headless = true;
    }
    if (o.realtime && !o.replayFile.empty())
        return OptionsError{"--realtime cannot be used with --replay: a replay plays the recorded frame times"};
    // Options outside this list, such as --trace and --render, stay allowed. The test is by name,
    // so --dt is refused even when its value equals the default.
    if (!o.replayFile.empty()) {
        // A replay plays what the recording says: these would make it another run.
        for (const char* fixed : {"--record", "--seed", "--screen", "--lang", "--autoplay", "--input", "--frames",
                                  "--seconds", "--dt"})
            if (std::find(seen.begin(), seen.end(), fixed) != seen.end())
                return OptionsError{std::string(fixed) + " cannot be used with --replay: the recording decides it"};
        o.headless = true;
    }
    return o;
}
