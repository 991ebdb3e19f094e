// The text table: five texts per message, picked by the device language at each request; a
// missing or malformed resource leaves every text empty and never stops the game.
#include "core/LanguageText.h"

#include "engine/core/Utf8.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemLanguage.h"
#include "support/TestTempFolder.h"
#include "engine/ui/FontLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>

using testkit::TempFolder;

namespace {

constexpr std::array<LanguageTextType, 5> kTypes{LanguageTextType::COMM_MOREGAMES, LanguageTextType::COMM_ERR,
                                                 LanguageTextType::COMM_ERR_ADS,
                                                 LanguageTextType::SHARE_RESULT, LanguageTextType::EXIT_GAME};
constexpr std::array<const char*, 5> kMembers{"comm_moregames", "comm_err", "comm_err_ads", "share_result",
                                              "exit_game"};
// One code per language index of the table: English, Korean, Japanese, traditional, simplified.
constexpr std::array<const char*, 5> kLanguageCodes{"en", "ko", "ja", "zh-Hant", "zh-Hans"};

class LanguageTextTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Language::SetOverride(""); }

    // A resource whose text of member m in language i reads "m/i".
    std::filesystem::path Labelled() const {
        nlohmann::json root = nlohmann::json::object();
        for (const char* member : kMembers)
            for (int i = 0; i < 5; ++i)
                root[member].push_back(std::string(member) + "/" + std::to_string(i));
        return Write(root.dump());
    }
    std::filesystem::path Write(const std::string& text) const {
        auto path = dir / "LanguageText.json";
        TempFolder::Write(path, text);
        return path;
    }
    static void ExpectAllEmpty(const LanguageText& table) {
        for (const char* code : kLanguageCodes) {
            engine::Language::SetOverride(code);
            for (auto type : kTypes)
                EXPECT_EQ(table.GetText(type), "") << code << " " << ToString(type);
        }
    }

    TempFolder dir;
};

} // namespace

TEST_F(LanguageTextTest, TheDeviceLanguagePicksTheEntry) {
    const struct {
        const char* code;
        int index;
    } cases[] = {
        {"en", 0},    {"de", 0},      {"fr-FR", 0}, {"xx", 0},      {"zh", 0}, // plain Chinese reads English
        {"ko", 1},    {"ko_KR", 1},   {"ja", 2},    {"zh-Hant", 3}, {"zh-TW", 3},
        {"zh-HK", 3}, {"zh-Hans", 4}, {"zh-CN", 4},
    };
    const LanguageText table(Labelled());
    for (const auto& c : cases) {
        engine::Language::SetOverride(c.code);
        for (std::size_t t = 0; t < kTypes.size(); ++t)
            EXPECT_EQ(table.GetText(kTypes[t]), std::string(kMembers[t]) + "/" + std::to_string(c.index))
                << c.code;
    }
}

TEST_F(LanguageTextTest, TheLanguageIsReadAtEveryRequest) {
    const LanguageText table(Labelled());
    engine::Language::SetOverride("ko");
    EXPECT_EQ(table.GetText(LanguageTextType::EXIT_GAME), "exit_game/1");
    engine::Language::SetOverride("de");
    EXPECT_EQ(table.GetText(LanguageTextType::EXIT_GAME), "exit_game/0");
}

TEST_F(LanguageTextTest, AMissingResourceGivesEmptyTexts) {
    const LanguageText table(dir / "absent.json");
    EXPECT_TRUE(table.m_textList.empty());
    ExpectAllEmpty(table);
}

TEST_F(LanguageTextTest, AMalformedResourceGivesEmptyTextsWithoutStopping) {
    const char* documents[] = {
        "",
        "{\"exit_game\": [\"Quit?\"", // cut short
        "[\"not\", \"an\", \"object\"]",
        "{\"exit_game\": \"Quit?\"}",       // a text where an array belongs
        "{\"exit_game\": [1, 2, 3, 4, 5]}", // numbers where texts belong
        "{\"comm_err\": null, \"exit_game\": []}",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        const LanguageText table(Write(document));
        EXPECT_TRUE(table.m_textList.empty());
        ExpectAllEmpty(table);
    }
}

TEST_F(LanguageTextTest, MissingMembersAndShortArraysGiveEmptyTextsOnly) {
    const LanguageText table(
        Write(R"({"exit_game": ["Quit?", "종료?", "終了?", "結束?", "退出?"], "comm_err": ["Oops"]})"));
    engine::Language::SetOverride("ko");
    EXPECT_EQ(table.GetText(LanguageTextType::EXIT_GAME), "종료?");
    EXPECT_EQ(table.GetText(LanguageTextType::COMM_ERR), "");
    EXPECT_EQ(table.GetText(LanguageTextType::SHARE_RESULT), "");
    engine::Language::SetOverride("en");
    EXPECT_EQ(table.GetText(LanguageTextType::COMM_ERR), "Oops");
}

TEST_F(LanguageTextTest, TheShippedResourceHasEveryTextInEveryLanguage) {
    engine::App app; // whose asset folder the table is read from
    engine::Paths::SetAssetRoot(ZIBBO_ASSET_DIR);
    const LanguageText table; // the game's own load path
    ASSERT_EQ(table.m_textList.size(), 5u);
    for (std::size_t t = 0; t < kTypes.size(); ++t) {
        ASSERT_EQ(table.m_textList[t].size(), 5u) << kMembers[t];
        for (std::size_t i = 0; i < kLanguageCodes.size(); ++i) {
            engine::Language::SetOverride(kLanguageCodes[i]);
            const std::string text = table.GetText(kTypes[t]);
            EXPECT_EQ(text, table.m_textList[t][i]);
            EXPECT_FALSE(text.empty()) << kMembers[t] << " in " << kLanguageCodes[i];
            if (kTypes[t] == LanguageTextType::SHARE_RESULT) {
                EXPECT_NE(text.find("{N}"), std::string::npos) << kLanguageCodes[i];
            }
        }
    }
    engine::Language::SetOverride("en");
    EXPECT_EQ(table.GetText(LanguageTextType::EXIT_GAME), "Do you want to quit the game?");
}

// The game's alerts draw these texts in the player's language: every character must have a glyph
// in the face it is drawn with, or the player sees an empty box (the installed fonts are part of
// the game's set-up).
TEST_F(LanguageTextTest, EveryShippedTextHasAGlyphInTheFaceOfItsLanguage) {
    engine::App app; // whose asset folder the table is read from
    engine::Paths::SetAssetRoot(ZIBBO_ASSET_DIR);
    const LanguageText table;
    ASSERT_EQ(table.m_textList.size(), 5u);
    for (std::size_t t = 0; t < kTypes.size(); ++t)
        for (std::size_t i = 0; i < kLanguageCodes.size() && i < table.m_textList[t].size(); ++i) {
            const auto hint = engine::FontLibrary::HintFromCode(kLanguageCodes[i]);
            for (char32_t c : engine::Utf8::Decode(table.m_textList[t][i])) {
                if (c == ' ') continue;
                for (bool bold : {false, true}) {
                    const auto face = engine::FontLibrary::Choose(c, hint, bold);
                    EXPECT_TRUE(engine::FontLibrary::Provides(face, bold, c))
                        << kMembers[t] << " in " << kLanguageCodes[i] << ": U+" << std::hex
                        << static_cast<std::uint32_t>(c) << (bold ? " bold" : "");
                }
            }
        }
}
