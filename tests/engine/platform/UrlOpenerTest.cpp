// Only web pages are ever handed to the browser; each one is traced.
#include "engine/platform/UrlOpener.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

TEST(UrlOpener, OpensOnlyHttpAndHttpsAddressesAndTracesThem) {
    std::vector<std::string> opened;
    int listener = engine::Trace::AddListener([&](const nlohmann::json& e) {
        if (e["ev"] == "open_url") opened.push_back(e["url"]);
    });
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"https://www.example.com/games/sky-hopper", true},
        {"http://example.org/?q=zibbo%20stack", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.example", false},
        {"mailto:someone@example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"https://example.com@evil.example/", false},
        {"http://user:pass@example.com", false},
        {"https://example.com/contact@example.com", true}, // an @ in the path is no user information
        {"https://example.com/?mail=a@b.example", true},
        {"", false},
        {"example.com", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(engine::UrlOpener::Open(c.url), c.opens) << c.url;
    engine::Trace::RemoveListener(listener);
    std::vector<std::string> expected;
    for (auto& c : cases)
        if (c.opens) expected.push_back(c.url);
    EXPECT_EQ(opened, expected);
}
