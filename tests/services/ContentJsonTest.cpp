// The content server's documents are outside input: anything that is not such a document is
// refused (the callers treat it as a failed fetch), and odd values read as empty.
#include "services/ContentJson.h"

#include <gtest/gtest.h>

#include <string>

TEST(ContentJson, RefusesWhatIsNotADocumentOfGames) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string refused[] = {
        "",
        "not json",
        "[]",
        R"({"games": {}})",
        R"({"games": []} {"games": []})",
        std::string(R"({"games": [])") + '\0' + "}",
        R"({"games": )" + deep + "}",
    };
    for (const std::string& text : refused) {
        EXPECT_FALSE(OurgameJsonArray::Parse(text)) << text.substr(0, 60);
        EXPECT_FALSE(GameBannerJsonArray::Parse(text)) << text.substr(0, 60);
    }
}

TEST(ContentJson, ReadsEveryEntryAndOddValuesAsEmpty) {
    auto list = OurgameJsonArray::Parse(
        R"({"games": [{"name": "Moon Hopper", "aosBundleID": "com.example.moon"}, 7,
                      {"name": 5, "imagePath": null}, {"name": "Last"}]})");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->games.size(), 3u); // the entry that is not an object is skipped
    EXPECT_EQ(list->games[0].aosBundleID, "com.example.moon");
    EXPECT_EQ(list->games[1].name, "");
    EXPECT_EQ(list->games[1].imagePath, "");
    EXPECT_EQ(list->games[2].name, "Last");

    auto banner = GameBannerJsonArray::Parse(R"({"isActive": "yes", "games": [{"isActive": 1}]})");
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isActive);
    ASSERT_EQ(banner->games.size(), 1u);
    EXPECT_FALSE(banner->games[0].isActive);
}
