// Command-line options and scripted input: what is accepted, and the message for what is not.
#include "runner/InputScript.h" // parse only
#include "runner/Options.h"

#include <gtest/gtest.h>

// A value may follow its option as the next argument or after an equals sign, and this one call
// mixes both forms. --headless and --render take no value, so the argument after them is read as a
// new option.
TEST(Options, ParsesEveryOption) {
    auto r = ParseOptions({"--headless", "--render", "--data-dir", "/tmp/d", "--settings=s.json", "--seed", "42",
                           "--frames", "600", "--screen", "1080x1920", "--lang", "ko", "--input", "in.json",
                           "--trace", "t.jsonl", "--autoplay=0.5", "--dt", "0.02"});
    // The ASSERT leaves the test when the variant holds an OptionsError; without it std::get would
    // throw and the message would say nothing about the options.
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    const Options& o = std::get<Options>(r);
    EXPECT_TRUE(o.headless && o.render && o.autoplay);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.settingsFile, "s.json");
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(*o.frames, 600);
    EXPECT_EQ(o.screenW, 1080);
    EXPECT_EQ(o.screenH, 1920);
    EXPECT_EQ(o.lang, "ko");
    // The value of --autoplay is an accuracy, and giving it also switches autoplay on. 0.02 has no
    // exact binary form, so the floats are compared with a tolerance of a few units in the last
    // place.
    EXPECT_FLOAT_EQ(o.autoplayAccuracy, 0.5f);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_FALSE(o.autoplayRandom);
    // The careless bot.
    auto random = ParseOptions({"--autoplay=random"});
    ASSERT_TRUE(std::holds_alternative<Options>(random));
    // The word random in place of a number sets both flags, while the numeric form above leaves
    // autoplayRandom off.
    EXPECT_TRUE(std::get<Options>(random).autoplay && std::get<Options>(random).autoplayRandom);
}

// --replay turns headless on without --headless being given, and still allows --render, --trace
// and --data-dir beside it. --record leaves headless as it was, so a recorded run can have a
// window.
TEST(Options, ReplayIsHeadlessAndRecordGoesWithAnyRun) {
    auto replay = ParseOptions({"--replay", "r.jsonl", "--trace", "t.jsonl", "--render", "--data-dir", "d"});
    ASSERT_TRUE(std::holds_alternative<Options>(replay));
    EXPECT_EQ(std::get<Options>(replay).replayFile, "r.jsonl");
    EXPECT_TRUE(std::get<Options>(replay).headless);
    auto record = ParseOptions({"--record=r.jsonl", "--seed", "4", "--autoplay"});
    ASSERT_TRUE(std::holds_alternative<Options>(record));
    EXPECT_EQ(std::get<Options>(record).recordFile, "r.jsonl");
    EXPECT_FALSE(std::get<Options>(record).headless);
}

// Each row pairs an argument list with a fragment its message must contain. The --dt rows sit on
// both sides of the range: 0.0009 is just under 0.001 and 0.11 just over 0.1. 1e-45 is still above
// zero as a float, whereas 1e-400 is too small even for a double, and nan compares false with both
// limits, so a plain "too small or too large" test would let it through.
TEST(Options, RejectsMalformedWithAClearMessage) {
    struct Case {
        std::vector<std::string> args;
        // A part of the message, not the whole of it, so the wording can change as long as the
        // option or the range is still named.
        const char* mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},          {{"--seed"}, "needs a value"},     {{"--seed", "x"}, "--seed"},
        {{"--screen", "100"}, "--screen"}, {{"--screen", "0x5"}, "--screen"}, {{"--screen", "1x16384"}, "--screen"},
        {{"--frames", "-1"}, "--frames"},
        {{"--seconds", "nan"}, "--seconds"}, {{"--autoplay=2"}, "--autoplay"}, {{"--autoplay=randomly"}, "--autoplay"}, {{"--frames", "1", "--seconds", "1"}, "together"},
        {{"--dt", "0.5x"}, "--dt"}, {{"--dt", " 0.02"}, "--dt"}, {{"--dt", "+0.02"}, "--dt"},
        {{"--seconds", "1e999"}, "--seconds"},
        // Frame times that would make a run endless: the message names the range.
        {{"--dt", "1e-45"}, "from 0.001 to 0.1"}, {{"--dt", "1e-30"}, "from 0.001 to 0.1"},
        {{"--dt", "0.0009"}, "from 0.001 to 0.1"}, {{"--dt", "0.11"}, "from 0.001 to 0.1"},
        {{"--dt", "nan"}, "from 0.001 to 0.1"}, {{"--dt", "1e-400"}, "from 0.001 to 0.1"},
        // An accuracy that is not a number.
        {{"--autoplay=nan"}, "--autoplay"},
        {{"--autoplay=-nan"}, "--autoplay"},
        // A replay plays what its recording says.
        {{"--replay", "r.jsonl", "--seed", "3"}, "--seed"}, {{"--replay", "r.jsonl", "--autoplay"}, "--autoplay"},
        {{"--input", "i.json", "--replay", "r.jsonl"}, "--input"}, {{"--replay", "r", "--record", "s"}, "--record"},
        {{"--replay", "r", "--frames", "9"}, "--frames"}, {{"--replay", "r", "--dt=0.02"}, "--dt"},
        {{"--record"}, "needs a value"},
    };
    for (const Case& c : cases) {
        auto r = ParseOptions(c.args);
        // An accepted row ends the whole test here, and the rows after it are not tried; the
        // fragment tells which row it was.
        ASSERT_TRUE(std::holds_alternative<OptionsError>(r)) << c.mentions;
        EXPECT_NE(std::get<OptionsError>(r).message.find(c.mentions), std::string::npos) << std::get<OptionsError>(r).message;
    }
}

// Three groups are checked: --round-record with a normal run and with a replay, the options that
// --verify-round and --simulation-version set, and the combinations that are refused.
TEST(Options, RoundRecordsAndTheirVerification) {
    auto run = ParseOptions({"--headless", "--round-record", "r.jsonl", "--realtime", "--autoplay"});
    ASSERT_TRUE(std::holds_alternative<Options>(run));
    EXPECT_EQ(std::get<Options>(run).roundRecordFile, "r.jsonl");
    EXPECT_TRUE(std::get<Options>(run).realtime);
    // A replay may write the records of the rounds it plays again.
    EXPECT_TRUE(std::holds_alternative<Options>(ParseOptions({"--replay", "p", "--round-record", "r"})));
    // --assets and --trace are allowed beside --verify-round, which switches headless on by itself
    // as --replay does.
    auto verify = ParseOptions({"--verify-round=v.json", "--assets", "a", "--trace", "t.jsonl"});
    ASSERT_TRUE(std::holds_alternative<Options>(verify));
    EXPECT_EQ(std::get<Options>(verify).verifyRoundFile, "v.json");
    EXPECT_TRUE(std::get<Options>(verify).headless);
    auto version = ParseOptions({"--simulation-version"});
    ASSERT_TRUE(std::holds_alternative<Options>(version));
    EXPECT_TRUE(std::get<Options>(version).simulationVersion);

    // A record decides its round and a verification writes nothing; a replay plays its own frame
    // times, not the wall clock's.
    struct Case {
        std::vector<std::string> args;
        // For a forbidden pair the fragment holds both names in a fixed order, the refused option
        // first. The row with --autoplay before --verify-round shows that the order on the command
        // line does not change this. An empty value, as in --round-record=, is refused, and
        // --realtime=1 is an unknown option because --realtime takes no value.
        const char* mentions;
    } refused[] = {
        {{"--verify-round", "v", "--seed", "3"}, "--seed cannot be used with --verify-round"},
        {{"--verify-round", "v", "--data-dir", "d"}, "--data-dir cannot be used with --verify-round"},
        {{"--verify-round", "v", "--round-record", "r"}, "--round-record cannot be used with --verify-round"},
        {{"--autoplay", "--verify-round", "v"}, "--autoplay cannot be used with --verify-round"},
        {{"--verify-round", "v", "--realtime"}, "--realtime cannot be used with --verify-round"},
        {{"--verify-round", "v", "--replay", "p"}, "--replay cannot be used with --verify-round"},
        {{"--verify-round", "v", "--screen", "100x200"}, "--screen cannot be used with --verify-round"},
        {{"--replay", "p", "--realtime"}, "--realtime cannot be used with --replay"},
        {{"--verify-round"}, "needs a value"},
        {{"--round-record="}, "--round-record"},
        {{"--realtime=1"}, "unknown option"},
    };
    for (const Case& c : refused) {
        auto r = ParseOptions(c.args);
        ASSERT_TRUE(std::holds_alternative<OptionsError>(r)) << c.mentions;
        EXPECT_NE(std::get<OptionsError>(r).message.find(c.mentions), std::string::npos) << std::get<OptionsError>(r).message;
    }
}

// The steps cover the three triggers (at, frame, on) and the actions tap, button, key, app and
// dialog. The third step waits for an event matching both ev and value, and carries a delay and a
// repeat count as well.
TEST(InputScript, ParsesStepsOfEveryKind) {
    auto r = ParseInputScript(R"([
        {"at": 1.5, "tap": [320, 900]},
        {"frame": 10, "button": "START"},
        {"on": {"ev": "PlayState", "value": "PLAY"}, "delay": 1.2, "tap": [1, 2], "repeat": 3, "every": 30},
        {"at": 0, "key": "back"}, {"at": 0, "app": "pause"}, {"at": 0, "dialog": "negative"}])");
    // The streamed std::get runs only when the assertion fails, so it does not throw for a script
    // that parsed.
    ASSERT_TRUE(std::holds_alternative<std::vector<InputStep>>(r)) << std::get<InputScriptError>(r).message;
    auto& steps = std::get<std::vector<InputStep>>(r);
    // Checked before the indexing below, which reaches steps[5].
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[1].button, "START");
    EXPECT_EQ(steps[2].when, InputStep::When::On);
    EXPECT_EQ(steps[2].repeat, 3);
    EXPECT_EQ(steps[5].action, InputStep::Action::DialogNegative);
}

// Each text breaks one rule: a root that is not an array, a step with no trigger, no action or two
// triggers, a misspelled member, an empty pattern. 4294967297 is 2^32 + 1 and would turn into a
// valid repeat of 1 if cut to 32 bits; 1e40 fits a double but is beyond the largest float, about
// 3.4e38.
TEST(InputScript, RejectsMalformedScripts) {
    const char* bad[] = {"{}",
                         "[1]",
                         "not json",
                         R"([{"tap": [1, 2]}])",
                         R"([{"at": 1}])",
                         R"([{"at": 1, "tap": [1]}])",
                         R"([{"at": 1, "tapp": [1, 2]}])",
                         R"([{"at": 1, "key": "home"}])",
                         R"([{"at": -1, "key": "back"}])",
                         R"([{"frame": 1.5, "key": "back"}])",
                         R"([{"at": 1, "on": {"ev": "x"}, "key": "back"}])",
                         R"([{"on": {}, "key": "back"}])",
                         R"([{"at": 1, "key": "back", "repeat": 0}])",
                         R"([{"at": 1, "key": "back", "repeat": 4294967297}])",
                         R"([{"at": 1, "tap": [1e40, 0]}])"};
    for (const char* text : bad) {
        auto r = ParseInputScript(text);
        ASSERT_TRUE(std::holds_alternative<InputScriptError>(r)) << text;
        EXPECT_FALSE(std::get<InputScriptError>(r).message.empty());
    }
}

// Scripts that once crashed the runner or slipped through: deep nesting in "on" (the copy of the
// pattern overflowed the stack), bytes after a NUL, raw bytes echoed into the message.
TEST(InputScript, RefusesHostileScriptsWithAPrintableMessage) {
    std::string nested = R"([{"key": "back", "on": {"x": )";
    for (int i = 0; i < 200000; ++i) nested += "[";
    // The length 10 counts the two brackets, the NUL and the seven letters; without it the string
    // would end at the NUL and be a well-formed empty array. The last text is 17 MiB of spaces
    // between brackets, which is also valid JSON, so a syntax check alone would not refuse it.
    const std::string cases[] = {
        nested,
        std::string("[]\0garbage", 10),
        "[\xFF\xFE]",
        "[" + std::string(17u << 20, ' ') + "]",
    };
    for (const std::string& text : cases) {
        auto r = ParseInputScript(text);
        // Only the first 40 characters are printed, since one of the texts is 17 MiB long.
        ASSERT_TRUE(std::holds_alternative<InputScriptError>(r)) << text.substr(0, 40);
        const std::string& message = std::get<InputScriptError>(r).message;
        // Printable ASCII runs from 0x20 to 0x7E. Where char is signed, a byte such as 0xFF is
        // negative and fails the first comparison; where it is unsigned, it fails the second.
        for (char c : message)
            EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "raw byte " << int(static_cast<unsigned char>(c)) << " in: " << message;
    }
}
