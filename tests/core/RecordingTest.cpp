// Record files of --record / --replay: what the writer puts down comes back event for event, a
// killed run's cut-off line is left out, and bad files are refused with a message that names the
// fault (the runner then exits with 2).
#include "runner/Recording.h"

#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using testkit::TempFolder;

namespace {

// Well-formed as a digest, which is what the header needs; no settings are hashed in these tests.
const std::string kDigest(64, 'a');

// The extra text goes just before the closing brace, so it must begin with a comma. The final
// newline matters too: a line without one counts as cut off.
std::string Header(const std::string& extra = "") {
    return R"({"zibbo_record":1,"seed":3,"screen":[640,1136],"lang":"en","settings":")" + kDigest +
           R"(","data":{})" + extra + "}\n";
}

// SDL_Event is a union, so the type decides which member is filled: motion for a move, button for
// a press or a release.
SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    return e;
}

} // namespace

// The values are chosen to break a careless round trip: large numbers, fractions with no exact
// binary form, bytes that are not text, and an event that must be dropped.
TEST(Recording, WhatIsWrittenReadsBackEventForEvent) {
    TempFolder dir;
    const std::string file = (dir / "round.jsonl").string();
    RecordingHeader h;
    // Above 2147483647, so a seed that passed through a signed 32-bit integer would not come back.
    h.seed = 4000000000u;
    h.screenW = 1080, h.screenH = 1920;
    h.lang = "zh-Hant";
    h.autoplay = true, h.autoplayAccuracy = 0.25f, h.autoplayRandom = true;
    h.script = nlohmann::json::parse(R"([{"frame": 5, "key": "back"}])");
    h.settingsDigest = kDigest;
    // The length 11 is nine characters of JSON, then a NUL and the byte 0xFF; without it the
    // string would stop at the NUL. Neither 0xFF nor the leading 0x89 of the second entry is valid
    // UTF-8, so such data cannot stand in the JSON lines as plain text.
    h.data = {{"prefs.json", std::string("{\"a\":\"b\"}\0\xff", 11)}, {"banner.png", "\x89PNG"}};

    std::vector<SDL_Event> events{Mouse(SDL_MOUSEBUTTONDOWN, 10, 20), Mouse(SDL_MOUSEMOTION, 11, 21),
                                  Mouse(SDL_MOUSEBUTTONUP, 12, 22)};
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN, finger.tfinger.fingerId = 77, finger.tfinger.x = 0.1f, finger.tfinger.y = 0.9f;
    events.push_back(finger);
    SDL_Event key{};
    key.type = SDL_KEYDOWN, key.key.keysym.sym = SDLK_ESCAPE, key.key.repeat = 1;
    events.push_back(key);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT, focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    events.push_back(focus);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    events.push_back(quit);
    SDL_Event ignored{};
    ignored.type = SDL_WINDOWEVENT, ignored.window.event = SDL_WINDOWEVENT_EXPOSED; // the game never acts on it

    {
        // The inner block ends the writer's life before the file is read back.
        RecordingWriter w;
        std::string error;
        ASSERT_TRUE(w.Open(file, h, error)) << error;
        // An event belongs to the frame written last. This frame is followed at once by another,
        // so it must come back empty, and the seven events all go to the second.
        w.Frame(1.0f / 60.0f);
        w.Frame(0.1f);
        for (const SDL_Event& e : events) w.Event(e);
        // The event count checked below is that of the list without this event, so recording it
        // would fail the test.
        w.Event(ignored);
        w.Stop();
    }
    auto read = ReadRecording(file);
    ASSERT_TRUE(std::holds_alternative<Recording>(read)) << std::get<RecordingError>(read).message;
    const Recording& r = std::get<Recording>(read);
    EXPECT_EQ(r.header.seed, h.seed);
    EXPECT_EQ(r.header.screenW, 1080);
    EXPECT_EQ(r.header.screenH, 1920);
    EXPECT_EQ(r.header.lang, "zh-Hant");
    EXPECT_TRUE(r.header.autoplay && r.header.autoplayRandom);
    EXPECT_EQ(r.header.autoplayAccuracy, 0.25f);
    // Compared as JSON values, so spacing does not matter.
    EXPECT_EQ(*r.header.script, *h.script);
    EXPECT_EQ(r.header.data, h.data) << "saved files come back byte for byte";
    ASSERT_EQ(r.frames.size(), 2u);
    // Compared with == on purpose: a replay with slightly different frame times would not be the
    // same run. 1/60 has no short decimal form, so rounding in the file would show here.
    EXPECT_EQ(r.frames[0].dt, 1.0f / 60.0f) << "frame times are exact, not rounded";
    EXPECT_TRUE(r.frames[0].events.empty());
    // Guards the indexing of got below, whose order is that of the list built above.
    ASSERT_EQ(r.frames[1].events.size(), events.size());
    const auto& got = r.frames[1].events;
    EXPECT_EQ(got[0].event.type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(got[0].event.button.button, SDL_BUTTON_LEFT);
    EXPECT_EQ(got[0].event.button.x, 10);
    EXPECT_EQ(got[1].event.motion.y, 21);
    EXPECT_EQ(got[2].event.type, SDL_MOUSEBUTTONUP);
    EXPECT_EQ(got[3].event.tfinger.fingerId, 77);
    EXPECT_EQ(got[3].event.tfinger.x, 0.1f);
    EXPECT_EQ(got[4].event.key.keysym.sym, SDLK_ESCAPE);
    EXPECT_EQ(got[4].event.key.repeat, 1);
    EXPECT_EQ(got[5].event.window.event, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(got[6].event.type, SDL_QUIT);
    // Set by the writer's Stop(); cutShort stays false because the last line is complete.
    EXPECT_TRUE(r.stopAtEnd);
    EXPECT_FALSE(r.cutShort);
}

TEST(Recording, AKilledRunsCutOffLineIsLeftOut) {
    // Three lines follow the header's pattern of one object each: a whole frame, a whole mouse
    // event, and a frame that breaks off at 0.0 with no newline. The first two are kept and the
    // third is dropped, which leaves one frame with one event.
    const std::string text = Header() + "{\"dt\":0.016}\n{\"in\":\"mouse_down\",\"button\":1,\"touch\":false,\"x\":1,\"y\":2}\n{\"dt\":0.0";
    auto r = ParseRecording(text);
    ASSERT_TRUE(std::holds_alternative<Recording>(r)) << std::get<RecordingError>(r).message;
    EXPECT_TRUE(std::get<Recording>(r).cutShort);
    EXPECT_EQ(std::get<Recording>(r).frames.size(), 1u);
    EXPECT_EQ(std::get<Recording>(r).frames[0].events.size(), 1u);
    // A header cut off as it was written leaves nothing to replay: refused, not guessed at.
    auto cut = ParseRecording(Header().substr(0, 40));
    ASSERT_TRUE(std::holds_alternative<RecordingError>(cut));
    EXPECT_NE(std::get<RecordingError>(cut).message.find("no complete header"), std::string::npos);
}

TEST(Recording, RefusesBadFilesWithAMessageNamingTheFault) {
    const std::string frame = "{\"dt\":0.016}\n";
    struct Case {
        std::string text;
        const char* mentions;
    } cases[] = {
        {"", "no complete header"},
        {"not json\n", "line 1"},
        {"{\"dt\":0.016}\n", "not a record header"},
        {R"({"zibbo_record":2,"seed":3,"screen":[640,1136],"lang":"en","settings":"x","data":{}})" "\n", "version 2"},
        {Header(R"(,"colour":"red")"), "unknown header field 'colour'"},
        // A key given twice: which one would count is not the file's to leave open.
        {Header(R"(,"seed":4)"), "\"seed\" is given twice"},
        {Header() + "{\"dt\":0.01,\"dt\":0.02}\n", "\"dt\" is given twice"},
        {R"({"zibbo_record":1,"seed":-1,"screen":[640,1136],"lang":"en","settings":")" + kDigest + R"(","data":{}})" "\n", "\"seed\""},
        {R"({"zibbo_record":1,"seed":1,"screen":[10,1136],"lang":"en","settings":")" + kDigest + R"(","data":{}})" "\n", "\"screen\""},
        {R"({"zibbo_record":1,"seed":1,"screen":[640,1136],"lang":"en","data":{}})" "\n", "\"settings\""},
        {R"({"zibbo_record":1,"seed":1,"screen":[640,1136],"lang":"en","settings":")" + kDigest + R"(","data":{"../prefs.json":""}})" "\n", "does not keep"},
        {R"({"zibbo_record":1,"seed":1,"screen":[640,1136],"lang":"en","settings":")" + kDigest + R"(","data":{"prefs.json":"**"}})" "\n", "Base64"},
        {Header() + "{\"in\":\"quit\"}\n", "before the first frame"},
        {Header() + frame + "{\"in\":\"teleport\"}\n", "unknown event kind"},
        {Header() + frame + "{\"in\":\"quit\",\"x\":1}\n", "unknown field 'x'"},
        {Header() + frame + "{\"in\":\"mouse_down\",\"button\":1,\"x\":1,\"y\":2}\n", "needs \"touch\""},
        {Header() + frame + "{\"in\":\"finger_down\",\"finger\":1,\"x\":2,\"y\":0}\n", "from 0 to 1"},
        {Header() + "{\"dt\":0.5}\n", "\"dt\""},
        {Header() + "{\"dt\":-0.01}\n", "\"dt\""},
        {Header() + "{\"dt\":0.01,\"x\":1}\n", "\"dt\" only"},
        {Header() + frame + "{broken\n" + frame, "line 3"},
        {Header() + frame + "[1,2]\n", "JSON object"},
        {Header() + frame + "{\"stop\":\"signal\"}\n" + frame, "follow the \"stop\""},
        {Header() + frame + "{\"pause\":true}\n", "neither a frame"},
        {Header() + std::string("{\"dt\":0.01}\0\n", 13), "line 2"},
    };
    for (const Case& c : cases) {
        auto r = ParseRecording(c.text);
        ASSERT_TRUE(std::holds_alternative<RecordingError>(r)) << c.mentions;
        // The fragment ties each refusal to its own fault; a row refused for some other reason
        // fails here.
        EXPECT_NE(std::get<RecordingError>(r).message.find(c.mentions), std::string::npos)
            << "expected '" << c.mentions << "' in: " << std::get<RecordingError>(r).message;
    }
}

TEST(Recording, RefusesFilesThatAreMissingNotRegularOrTooLarge) {
    TempFolder dir;
    const auto fifo = dir / "fifo";
    // Opening a FIFO for reading normally waits for a writer, and none comes, so a reader that
    // opened it in the plain way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir / "huge.jsonl";
    // It starts with a valid header, so the first line gives no reason to refuse it.
    TempFolder::Write(huge, Header());
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(huge, kMaxRecordingBytes + 1); // sparse: nothing is really written
    struct Case {
        std::string path;
        const char* mentions;
    } cases[] = {
        {(dir / "missing.jsonl").string(), "no such file"},
        {dir.Path().string(), "not a regular file"},
        {fifo.string(), "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {huge.string(), "larger than 64 MiB"},
    };
    // Device files count as not regular too: /dev/zero has no end, so reading it to the end would
    // not finish.
    for (const Case& c : cases) {
        auto r = ReadRecording(c.path);
        ASSERT_TRUE(std::holds_alternative<RecordingError>(r)) << c.path;
        EXPECT_NE(std::get<RecordingError>(r).message.find(c.mentions), std::string::npos)
            << std::get<RecordingError>(r).message;
    }
}

// Open() must refuse both names and report it through error. The link points to an ordinary
// writable file, so only the check for a link can stop the writer; the FIFO has no reader, and a
// plain open for writing would wait for one.
TEST(Recording, TheWriterFollowsNoLinkAndWritesIntoNoFifo) {
    TempFolder dir;
    TempFolder::Write(dir / "victim", "untouched");
    std::filesystem::create_symlink(dir / "victim", dir / "link.jsonl");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    RecordingHeader h;
    h.settingsDigest = kDigest;
    for (const char* name : {"link.jsonl", "fifo"}) {
        RecordingWriter w;
        std::string error;
        EXPECT_FALSE(w.Open((dir / name).string(), h, error)) << name;
        EXPECT_NE(error.find("record file"), std::string::npos) << error;
    }
    // Shows that the refusal came before anything was truncated or written through the link.
    EXPECT_EQ(TempFolder::Read(dir / "victim"), "untouched");
}
