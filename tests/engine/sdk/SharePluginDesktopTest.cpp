// The desktop share plugin: what each network's web page is given, percent-encoded, and what
// CHATTO puts on the clipboard.
#include "engine/sdk/SharePluginDesktop.h"

#include <gtest/gtest.h>

using engine::SharePluginDesktop;
using engine::ShareTarget;

// Encoding works on UTF-8 bytes, not characters: the one Korean syllable becomes three escapes, EC
// A0 90. A percent sign is escaped too, as %25, so text that is already encoded would be encoded a
// second time.
TEST(SharePluginDesktop, PercentEncodingKeepsOnlyUnreservedCharacters) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"x&quote=evil#frag", "x%26quote%3Devil%23frag"},
        {"https://a.example.com/?q=1", "https%3A%2F%2Fa.example.com%2F%3Fq%3D1"},
        {"12점!", "12%EC%A0%90%21"},
        {"100%+", "100%25%2B"},
        {"line\nbreak", "line%0Abreak"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharePluginDesktop::PercentEncode(c.text), c.encoded) << c.text;
}

TEST(SharePluginDesktop, EachNetworkGetsItsPublicSharePageAndChattoTheClipboard) {
    // The ampersand matters: left raw, it would end the parameter on the share page and cut the
    // message off after "12".
    const std::string message = "I stacked 12 & you?";
    const std::string url = "https://zibbostack.example.com";
    EXPECT_EQ(SharePluginDesktop::SharePage(ShareTarget::FACEBOOK, message, url),
              "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fzibbostack.example.com"
              "&quote=I%20stacked%2012%20%26%20you%3F");
    EXPECT_EQ(SharePluginDesktop::SharePage(ShareTarget::TWITTER, message, url),
              "https://twitter.com/intent/tweet?text=I%20stacked%2012%20%26%20you%3F"
              "&url=https%3A%2F%2Fzibbostack.example.com");
    EXPECT_EQ(SharePluginDesktop::SharePage(ShareTarget::CHATTO, message, url), "");
    // The clipboard text is plain, not percent-encoded, with one space between the message and the
    // link.
    EXPECT_EQ(SharePluginDesktop::ClipboardText(message, url), message + " " + url);
    EXPECT_EQ(SharePluginDesktop::ClipboardText("", url), url);
    EXPECT_EQ(SharePluginDesktop::ClipboardText(message, ""), message);
}
