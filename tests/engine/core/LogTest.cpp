// Every message is one line of text on standard error, whatever outside input it carries.
#include "engine/core/Log.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <string>

// Captures what Log::Error writes for each message and compares it whole, so prefix, lowercase hex
// escapes and the one closing newline must all match.
TEST(Log, AMessageStaysOneLineWithRawBytesWrittenAsHex) {
    // Messages are std::string so the nul case can pass its length, 8; a plain literal would end
    // at "nul".
    struct Case {
        std::string message, line;
    } cases[] = {
        {"plain text", "[zibbo] error: plain text\n"},
        {"a\nfake line", "[zibbo] error: a\\x0afake line\n"},
        {"cr\r\x1b[2J", "[zibbo] error: cr\\x0d\\x1b[2J\n"},
        {std::string("nul\0byte", 8), "[zibbo] error: nul\\x00byte\n"},
        {"\xff\xfe not UTF-8", "[zibbo] error: \\xff\\xfe not UTF-8\n"},
        {"\xc0\xaf overlong", "[zibbo] error: \\xc0\\xaf overlong\n"},
        {"한국어 日本語 ok", "[zibbo] error: 한국어 日本語 ok\n"},
    };
    for (const Case& c : cases) {
        // Constructed per case, before the call, so each comparison sees one message's output.
        testkit::StderrCapture capture;
        engine::Log::Error(c.message);
        EXPECT_EQ(capture.Take(), c.line);
    }
}
