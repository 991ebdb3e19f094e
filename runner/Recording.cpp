/*
 * Writes a run to a text file of JSON lines and reads such a file back to be played again. The
 * first line is a header with what the run starts from; after it each frame line is followed by
 * the events of that frame, and a stop line may end the file. The writer adds lines while the run
 * goes on, and the reader checks size, syntax and fields and gives either a Recording or one
 * error. Both directions share one table of event kinds. In a replay, the pump hands the parsed
 * events to the window frame by frame.
 */
#include "runner/Recording.h"

#include "core/GameSettings.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/Window.h"
#include "engine/render/Screen.h"
#include "engine/sdk/GameServicesLocal.h"
#include "engine/storage/Cipher.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"
#include "engine/storage/PrefStore.h"
#include "services/ImageCache.h"


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <cstring>
#include <set>

using nlohmann::json;

namespace {

// The event kinds of a record file and the SDL events they stand for.
struct Kind {
    // The word stored under "in". Changing it makes records that hold the old word unreadable.
    const char* name;
    Uint32 type;
    Uint8 windowEvent; // for SDL_WINDOWEVENT
};
// KindOf and KindNamed both search this table, so the kinds written are the kinds that can be
// read. An event not listed, such as a key release, is not recorded. A new row whose event carries
// data also needs its case in FieldsOf, EventLine and ReadEvent.
constexpr Kind kKinds[] = {
    {"mouse_down", SDL_MOUSEBUTTONDOWN, 0},
    {"mouse_up", SDL_MOUSEBUTTONUP, 0},
    {"mouse_move", SDL_MOUSEMOTION, 0},
    {"finger_down", SDL_FINGERDOWN, 0},
    {"finger_up", SDL_FINGERUP, 0},
    {"finger_move", SDL_FINGERMOTION, 0},
    {"key_down", SDL_KEYDOWN, 0},
    {"quit", SDL_QUIT, 0},
    {"background", SDL_APP_WILLENTERBACKGROUND, 0},
    {"foreground", SDL_APP_DIDENTERFOREGROUND, 0},
    {"window_close", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE},
    {"focus_lost", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST},
    {"focus_gained", SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED},
    {"minimized", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED},
    {"restored", SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED},
};

// Five rows share the type SDL_WINDOWEVENT, so those are told apart by their subtype. e.window is
// looked at only for that type, because SDL_Event is a union and other events keep other data
// there. Null means the event is not one a record keeps.
const Kind* KindOf(const SDL_Event& e) {
    for (const Kind& k : kKinds)
        if (k.type == e.type && (e.type != SDL_WINDOWEVENT || k.windowEvent == e.window.event)) return &k;
    return nullptr;
}

// The match is exact, including case; null becomes ReadEvent's "unknown event kind" error.
const Kind* KindNamed(const std::string& name) {
    for (const Kind& k : kKinds)
        if (name == k.name) return &k;
    return nullptr;
}

// The fields each kind carries besides "in".
std::vector<std::string> FieldsOf(Uint32 type) {
    // ReadEvent demands each field listed here and refuses others, so EventLine has to write
    // exactly these names. Kinds that reach the default carry "in" alone.
    switch (type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return {"button", "touch", "x", "y"};
    case SDL_MOUSEMOTION: return {"touch", "x", "y"};
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return {"finger", "x", "y"};
    case SDL_KEYDOWN: return {"key", "repeat"};
    default: return {};
    }
}

json EventLine(const SDL_Event& e, const Kind& kind) {
    json line{{"in", kind.name}};
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        line["button"] = e.button.button;
        // True when SDL made this mouse event from a finger. Which real mouse it was is not kept.
        line["touch"] = e.button.which == SDL_TOUCH_MOUSEID;
        line["x"] = e.button.x;
        line["y"] = e.button.y;
        break;
    case SDL_MOUSEMOTION:
        line["touch"] = e.motion.which == SDL_TOUCH_MOUSEID;
        line["x"] = e.motion.x;
        line["y"] = e.motion.y;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        line["finger"] = static_cast<std::int64_t>(e.tfinger.fingerId);
        // SDL gives finger positions as fractions of the window and not as pixels, hence the 0 to
        // 1 check in ReadEvent.
        line["x"] = e.tfinger.x;
        line["y"] = e.tfinger.y;
        break;
    case SDL_KEYDOWN:
        // Only the key symbol and the repeat flag are kept, not the scancode or the modifiers.
        line["key"] = static_cast<std::int64_t>(e.key.keysym.sym);
        line["repeat"] = e.key.repeat != 0;
        break;
    default:
        break;
    }
    return line;
}

bool IsInt(const json& v, std::int64_t lo, std::int64_t hi) {
    return v.is_number_integer() && v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi;
}
// Unlike IsInt this takes both forms of number, so 1 and 1.0 pass alike.
bool IsFraction(const json& v) {
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 1;
}

// Returns the error text, or nothing once e is filled. j must be an object that has "in", which
// ParseRecording has checked before the call: looking up a missing key in a const json is
// undefined.
std::optional<std::string> ReadEvent(const json& j, SDL_Event& e) {
    const Kind* kind = j["in"].is_string() ? KindNamed(j["in"].get<std::string>()) : nullptr;
    if (!kind) return "unknown event kind " + j["in"].dump();
    const auto fields = FieldsOf(kind->type);
    for (auto& [key, value] : j.items())
        if (key != "in" && std::find(fields.begin(), fields.end(), key) == fields.end())
            return "unknown field '" + key + "' in a " + kind->name + " event";
    // The lookups further down rely on this, as they take each field without asking whether it
    // exists.
    for (const auto& f : fields)
        if (!j.contains(f)) return std::string("a ") + kind->name + " event needs \"" + f + "\"";
    e = SDL_Event{};
    e.type = kind->type;
    // Allows positions up to 1048576 pixels either way, so a drag that leaves the window still
    // reads back, and the value fits SDL's 32-bit fields.
    constexpr std::int64_t kPixels = 1 << 20;
    switch (kind->type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (!IsInt(j["button"], 0, 255) || !j["touch"].is_boolean() || !IsInt(j["x"], -kPixels, kPixels) ||
            !IsInt(j["y"], -kPixels, kPixels))
            return std::string("a ") + kind->name + " event needs a button 0..255, touch true/false and whole pixels x, y";
        e.button.button = j["button"].get<Uint8>();
        // 0 stands for whichever real mouse it was; only the touch origin survives the file.
        e.button.which = j["touch"].get<bool>() ? SDL_TOUCH_MOUSEID : 0;
        // The file has no field for this: pressed or released follows from the kind.
        e.button.state = kind->type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = j["x"].get<Sint32>();
        e.button.y = j["y"].get<Sint32>();
        break;
    case SDL_MOUSEMOTION:
        if (!j["touch"].is_boolean() || !IsInt(j["x"], -kPixels, kPixels) || !IsInt(j["y"], -kPixels, kPixels))
            return "a mouse_move event needs touch true/false and whole pixels x, y";
        e.motion.which = j["touch"].get<bool>() ? SDL_TOUCH_MOUSEID : 0;
        e.motion.x = j["x"].get<Sint32>();
        e.motion.y = j["y"].get<Sint32>();
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        if (!j["finger"].is_number_integer() || !IsFraction(j["x"]) || !IsFraction(j["y"]))
            return std::string("a ") + kind->name + " event needs a whole finger id and x, y from 0 to 1";
        e.tfinger.fingerId = j["finger"].get<SDL_FingerID>();
        e.tfinger.x = j["x"].get<float>();
        e.tfinger.y = j["y"].get<float>();
        break;
    case SDL_KEYDOWN:
        // The range is that of a 32-bit key code, so the cast below keeps the value.
        if (!IsInt(j["key"], INT32_MIN, INT32_MAX) || !j["repeat"].is_boolean())
            return "a key_down event needs a whole key code and repeat true/false";
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = static_cast<SDL_Keycode>(j["key"].get<std::int64_t>());
        e.key.repeat = j["repeat"].get<bool>() ? 1 : 0;
        break;
    case SDL_WINDOWEVENT:
        // The subtype comes from the table row; a "minimized" and a "restored" line differ in
        // nothing else.
        e.window.event = kind->windowEvent;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The version is checked before the field names, so a file of another format version is reported
// as such and not by some field this build does not know. h is filled as the checks pass and can
// be half filled on an error; ParseRecording then discards it.
std::optional<std::string> ReadHeader(const json& j, RecordingHeader& h) {
    if (!j.is_object() || !j.contains("zibbo_record"))
        return std::string("the first line is not a record header (no \"zibbo_record\")");
    if (!j["zibbo_record"].is_number_integer()) return std::string("\"zibbo_record\" must be the format's version number");
    if (j["zibbo_record"].get<std::int64_t>() != kRecordingVersion)
        return "format version " + j["zibbo_record"].dump() + " is not supported (this build reads version " +
               std::to_string(kRecordingVersion) + ")";
    static const std::set<std::string> known{"zibbo_record", "seed", "screen", "lang", "autoplay", "script",
                                             "settings", "data_dir", "data"};
    for (auto& [key, value] : j.items())
        if (!known.count(key)) return "unknown header field '" + key + "'";
    // Of the known fields, autoplay, script and data_dir may be missing and then leave h as it
    // was.
    for (const char* required : {"seed", "screen", "lang", "settings", "data"})
        if (!j.contains(required)) return std::string("the header needs \"") + required + "\"";
    if (!IsInt(j["seed"], 0, UINT32_MAX)) return std::string("\"seed\" must be a whole number from 0 to 4294967295");
    h.seed = j["seed"].get<std::uint32_t>();
    const json& s = j["screen"];
    // The limits are those of ParseScreen and have to stay in step with it: [400, 1600] passes,
    // [400, 1601] is beyond 4:1. The range tests stand before the products, so these cannot
    // overflow.
    if (!s.is_array() || s.size() != 2 || !IsInt(s[0], 1, 16384) || !IsInt(s[1], 1, 16384) ||
        s[0].get<int>() > 4 * s[1].get<int>() || s[1].get<int>() > 4 * s[0].get<int>())
        return std::string("\"screen\" must be [w, h] as --screen takes it");
    h.screenW = s[0].get<int>();
    h.screenH = s[1].get<int>();
    if (!j["lang"].is_string() || j["lang"].get<std::string>().size() > 64) return std::string("\"lang\" must be a language code");
    h.lang = j["lang"].get<std::string>();
    // Open writes null for a run without the bot, and that counts the same as a missing field. A
    // size of 2 with both names present leaves no room for a third field.
    if (j.contains("autoplay") && !j["autoplay"].is_null()) {
        const json& a = j["autoplay"];
        if (!a.is_object() || a.size() != 2 || !a.contains("accuracy") || !a.contains("random") ||
            !IsFraction(a["accuracy"]) || !a["random"].is_boolean())
            return std::string("\"autoplay\" must be null or {\"accuracy\": 0..1, \"random\": true/false}");
        h.autoplay = true;
        h.autoplayAccuracy = a["accuracy"].get<float>();
        h.autoplayRandom = a["random"].get<bool>();
    }
    // Only the outer shape is checked here; the steps inside the array are stored as they are.
    if (j.contains("script") && !j["script"].is_null()) {
        if (!j["script"].is_array()) return std::string("\"script\" must be null or the input script's array");
        h.script = j["script"];
    }
    // A SHA-256 is 32 bytes, so 64 hexadecimal digits. Only the length is tested here, not the
    // characters.
    if (!j["settings"].is_string() || j["settings"].get<std::string>().size() != 64)
        return std::string("\"settings\" must be the settings' SHA-256 in hexadecimal");
    h.settingsDigest = j["settings"].get<std::string>();
    if (j.contains("data_dir")) {
        if (!j["data_dir"].is_string()) return std::string("\"data_dir\" must be a text");
        h.dataDir = j["data_dir"].get<std::string>();
    }
    if (!j["data"].is_object()) return std::string("\"data\" must be an object of file name -> Base64 bytes");
    // Adds up the decoded bytes, not the longer Base64 text, so the limits mean the same as in
    // SnapshotDataFolder.
    std::size_t total = 0;
    for (auto& [name, value] : j["data"].items()) {
        // Only names the game itself reads in its data folder: no folders, no hidden or odd names.
        bool own = name == engine::PrefStore::kFileName || name == engine::GameServicesLocal::kFileName;
        // (A record never holds the analytics log, so the default name serves for the check.)
        if (!own && ImageCache::FileName(name, GameSettings{}.analyticsFile) != name) return "\"data\" names a file the game does not keep: " + engine::JsonInput::Printable(name, 80);
        // A value that is not a text ends up as no bytes and gets the same error as bad Base64.
        std::optional<std::string> bytes = value.is_string() ? engine::Cipher::DecodeBase64(value.get<std::string>()) : std::nullopt;
        if (!bytes) return "\"data\": the bytes of " + name + " are not Base64";
        total += bytes->size();
        // The total already includes this file, so nothing over either limit is stored.
        if (bytes->size() > kMaxSnapshotFileBytes || total > kMaxSnapshotBytes) return std::string("\"data\" is larger than the saved data of a game");
        h.data[name] = std::move(*bytes);
    }
    return std::nullopt;
}

} // namespace

// Takes the lines in order: the header, then frames with their events, then at most one stop line.
// A header followed by {"dt":0.016}, {"in":"quit"} and {"dt":0.016} gives two frames, the first
// with one event.
std::variant<Recording, RecordingError> ParseRecording(const std::string& text) {
    auto fail = [](std::size_t lineNo, const std::string& what) {
        return RecordingError{"record file line " + std::to_string(lineNo) + ": " + what};
    };
    if (text.size() > kMaxRecordingBytes) return RecordingError{"record file: larger than 64 MiB"};
    Recording r;
    std::size_t pos = 0, lineNo = 0;
    bool header = false;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            // The last line of a run that was killed while writing it.
            r.cutShort = true;
            // The rest is dropped without being parsed, since it may be half a line; the frames
            // before it stay usable. When it was the header that got cut, the check after the loop
            // reports it.
            break;
        }
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        // Raised before the line is looked at, so errors count from 1.
        ++lineNo;
        std::string error;
        // Every line as the game writes it: a key given twice is a made-up line.
        auto parsed = engine::JsonInput::Parse(line, {kMaxRecordingBytes, header ? 4 : 40, true}, error);
        if (!parsed) return fail(lineNo, error);
        const json& j = *parsed;
        if (!header) {
            if (auto err = ReadHeader(j, r.header)) return fail(lineNo, *err);
            header = true;
            continue;
        }
        if (!j.is_object()) return fail(lineNo, "each line must be a JSON object");
        if (r.stopAtEnd) return fail(lineNo, "nothing may follow the \"stop\" line");
        // Asked before "in", so a line with both is refused as a bad frame line and not taken as
        // an event.
        if (j.contains("dt")) {
            for (auto& [key, value] : j.items())
                if (key != "dt") return fail(lineNo, "unknown field '" + key + "' in a frame line (it holds \"dt\" only)");
            // The window's frame loop hands over at most 0.1f s a frame (compared as the float it is).
            if (!j["dt"].is_number() || !std::isfinite(j["dt"].get<double>()) || j["dt"].get<double>() < 0 ||
                j["dt"].get<double>() > 1 || j["dt"].get<float>() > 0.1f)
                return fail(lineNo, "\"dt\" must be seconds from 0 to 0.1");
            // Opens a new frame; event lines go to it until the next "dt" line.
            r.frames.push_back({j["dt"].get<float>(), {}});
        } else if (j.contains("in")) {
            // An event belongs to the frame line above it, and back() below needs at least one
            // frame.
            if (r.frames.empty()) return fail(lineNo, "an event before the first frame line");
            RecordedEvent e;
            if (auto err = ReadEvent(j, e.event)) return fail(lineNo, *err);
            r.frames.back().events.push_back(e);
        } else if (j.contains("stop")) {
            if (j.size() != 1 || j["stop"] != "signal") return fail(lineNo, "the stop line is {\"stop\": \"signal\"}");
            r.stopAtEnd = true;
        } else {
            return fail(lineNo, "neither a frame (\"dt\"), an event (\"in\") nor \"stop\"");
        }
    }
    if (!header) return RecordingError{"record file: no complete header line (empty, or cut short at once)"};
    // A header without frames is accepted, and so is a run without a stop line.
    return r;
}

// The kind of file is checked before it is opened, because reading from a FIFO could wait forever.
// status follows links, so a link to a regular file is accepted here, unlike in
// RecordingWriter::Open.
std::variant<Recording, RecordingError> ReadRecording(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return RecordingError{"cannot read the record file " + path + ": no such file"};
    if (!std::filesystem::is_regular_file(status)) return RecordingError{"the record file " + path + " is not a regular file"};
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxRecordingBytes) return RecordingError{"the record file " + path + " is larger than 64 MiB"};
    // The limit is passed again because the file can grow after its size was asked.
    auto text = engine::Files::ReadAll(path, kMaxRecordingBytes);
    if (!text) return RecordingError{"cannot read the record file " + path};
    auto parsed = ParseRecording(*text);
    // The parser does not know the path, so it is put in front of the message here.
    if (auto* err = std::get_if<RecordingError>(&parsed)) err->message = path + ": " + err->message;
    return parsed;
}

// json sorts its keys, so the order of the fields here does not matter. Adding, removing or
// renaming one changes the digest for the same settings, and the digests in existing records no
// longer match.
std::string SettingsDigest(const GameSettings& s) {
    const json fields{{"content_server", s.contentServer}, {"application_id", s.applicationId},
                      {"leaderboard_id", s.leaderboardId}, {"ad_app_id", s.adAppId},
                      {"interstitial_ad_id", s.interstitialAdId}, {"rewarded_ad_id", s.rewardedAdId},
                      {"video_ads_id", s.videoAdsId}, {"facebook_app_id", s.facebookAppId},
                      {"share_url", s.shareUrl}, {"gallery_dir", s.galleryDir},
                      {"encrypt_key", s.encryptKey}, {"analytics_file", s.analyticsFile},
                      {"ca_file", s.caFile}};
    return engine::Cipher::Sha256Hex(fields.dump());
}

// An override is returned as it was given, without a look at the table.
std::string CurrentLanguageCode() {
    if (!engine::Language::Override().empty()) return engine::Language::Override();
    const engine::SystemLanguage now = engine::Language::System();
    // The first code that maps to the current language wins, so order counts where two codes give
    // the same one: the two exact Chinese codes stand before plain zh.
    static const char* const kCodes[] = {"zh-Hans", "zh-Hant", "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da",
                                         "nl", "en", "et", "fo", "fi", "fr", "de", "el", "he", "hu", "is", "id", "it",
                                         "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro", "ru", "sh", "sk", "sl", "es",
                                         "sv", "th", "tr", "uk", "vi"};
    for (const char* code : kCodes)
        if (engine::Language::FromCode(code) == now) return code;
    return "und"; // a code of no language: the game's Unknown
}

// Maps file names to raw bytes for the files directly in the folder; subfolders are not entered. A
// folder that cannot be opened gives an empty map, because the iterator then starts at its end.
std::map<std::string, std::string> SnapshotDataFolder(const std::string& folder, const std::string& analyticsFile) {
    std::map<std::string, std::string> files;
    std::size_t total = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        bool own = name == engine::PrefStore::kFileName || name == engine::GameServicesLocal::kFileName;
        // Files of any other name stay out of the record, just as ReadHeader would refuse them.
        if (!own && ImageCache::FileName(name, analyticsFile) != name) continue;
        std::error_code e2;
        // is_regular_file follows a link to its target, so links need the second test.
        if (!entry.is_regular_file(e2) || entry.is_symlink(e2)) continue;
        auto bytes = engine::Files::ReadAll(entry.path(), kMaxSnapshotFileBytes);
        // A file that does not fit is skipped and the search goes on: with 10 bytes of room left,
        // one of 12 is left out and a later one of 8 still goes in.
        if (!bytes || total + bytes->size() > kMaxSnapshotBytes) {
            engine::Log::Warning("record: " + name + " is left out of the record (too large): a replay starts without it");
            continue;
        }
        total += bytes->size();
        files[name] = std::move(*bytes);
    }
    return files;
}

// Close does nothing on a writer that is closed already or was not opened, so an earlier call to
// it does no harm.
RecordingWriter::~RecordingWriter() { Close(); }

// Opens the file and writes the header at once. On failure error says why, and the descriptor, if
// there was one, is closed.
bool RecordingWriter::Open(const std::string& path, const RecordingHeader& h, std::string& error) {
    // Never through a link, never into a FIFO or device (O_NONBLOCK: a FIFO without a reader fails
    // at once instead of hanging).
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "cannot write the record file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // The file is emptied only after fstat has shown a regular one, which is why the open call has
    // no O_TRUNC.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        error = "cannot write the record file " + path + ": not a regular file";
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here on the stream owns fd and fclose closes it; up to this point each failure path has
    // to close it itself.
    m_file = ::fdopen(fd, "w");
    if (!m_file) {
        ::close(fd);
        error = "cannot write the record file " + path;
        return false;
    }
    m_path = path;
    // ordered_json keeps the order of insertion. Plain json would sort the keys and put
    // "zibbo_record" last.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (const auto& [name, bytes] : h.data) data[name] = engine::Cipher::EncodeBase64(bytes);
    // The version first, so the file says what it is at a glance.
    nlohmann::ordered_json header{{"zibbo_record", kRecordingVersion},
                {"seed", h.seed},
                {"screen", {h.screenW, h.screenH}},
                {"lang", h.lang},
                {"autoplay", h.autoplay ? nlohmann::ordered_json{{"accuracy", h.autoplayAccuracy}, {"random", h.autoplayRandom}}
                                        : nlohmann::ordered_json(nullptr)},
                {"script", h.script ? nlohmann::ordered_json(*h.script) : nlohmann::ordered_json(nullptr)},
                {"settings", h.settingsDigest},
                {"data_dir", h.dataDir},
                {"data", data}};
    // Bytes that are not valid UTF-8 are replaced, where a plain dump would throw. The saved files
    // are Base64 and come through unchanged.
    WriteLine(header.dump(-1, ' ', false, json::error_handler_t::replace));
    // Without this, a run killed early could leave no complete header, and ParseRecording refuses
    // such a file.
    std::fflush(m_file);
    return true;
}

void RecordingWriter::WriteLine(const json& line) { WriteLine(line.dump(-1, ' ', false, json::error_handler_t::replace)); }

// After the first failed write the rest is held back, so no line follows a gap and the error is
// logged once. Without an open file this does nothing, so Event and Stop need no check of their
// own.
void RecordingWriter::WriteLine(std::string text) {
    if (!m_file || m_failed) return;
    text.push_back('\n');
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size()) {
        m_failed = true;
        engine::Log::Error("cannot write the record file " + m_path + ": the recording ends here");
    }
}

// Has to be called before the Event calls of the same frame, since the reader gives an event to
// the last frame line above it.
void RecordingWriter::Frame(float dt) {
    if (!m_file) return;
    // The previous frame is complete: out it goes, so a killed run keeps it.
    std::fflush(m_file);
    // The float is written as the double of the same value, so reading it back gives the same
    // float: 0.1f goes out as 0.10000000149011612. That is above 0.1 as a double, which is why
    // ParseRecording compares it as a float.
    WriteLine(json{{"dt", dt}});
}

// An event without a row in kKinds is passed over in silence.
void RecordingWriter::Event(const SDL_Event& e) {
    if (const Kind* kind = KindOf(e)) WriteLine(EventLine(e, *kind));
}

// Must be the last line written: ParseRecording refuses whatever follows it.
void RecordingWriter::Stop() { WriteLine(json{{"stop", "signal"}}); }

void RecordingWriter::Close() {
    if (!m_file) return;
    // fsync covers only what the system already has, so the stream's own buffer is emptied first.
    std::fflush(m_file);
    ::fsync(::fileno(m_file));
    std::fclose(m_file);
    // Turns a second Close and later writes into calls that do nothing.
    m_file = nullptr;
}

// Meant to run once a frame, after the frame counter has been raised for it. It puts this frame's
// recorded events where the window's live ones would come in.
void ReplayPump::BeforeFrame() {
    // The recorded window had the render size by then (the renderer resizes it with the screen).
    m_window.SetRenderSize(engine::Screen::Width(), engine::Screen::Height());
    engine::Input::BeginFrame();
    // Drop whatever the dummy video driver queued itself: only recorded events reach the game.
    SDL_PumpEvents();
    // Flushing empties only SDL's queue, so the pump above first moves in what the driver still
    // holds.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // The counter stands at 1 in the first frame, which takes frames[0]. Past the last recorded
    // frame the game gets no more events.
    const std::int64_t frame = engine::Time::FrameCount() - 1;
    if (frame < 0 || frame >= static_cast<std::int64_t>(m_recording.frames.size())) return;
    // The events go in file order straight to the window and not through SDL's queue, so the flush
    // cannot remove them.
    for (const RecordedEvent& e : m_recording.frames[static_cast<std::size_t>(frame)].events)
        m_window.HandleEvent(e.event);
}
