// The device language as the engine enumerates it: locale codes from the system or from the
// runner's --lang option, with the script deciding between the two Chinese forms.
#include "engine/platform/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using engine::Language;
using engine::SystemLanguage;

namespace {

struct LocaleCase {
    const char* language;
    const char* region;
    SystemLanguage expected;
};

struct CodeCase {
    const char* code;
    SystemLanguage expected;
};

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class LanguageOverride : public ::testing::Test {
protected:
    void TearDown() override { Language::SetOverride(""); }
};

} // namespace

TEST(Language, EnumerationKeepsTheCommonEngineValues) {
    EXPECT_EQ(static_cast<int>(SystemLanguage::Chinese), 6);
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(static_cast<int>(SystemLanguage::German), 15);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Japanese), 22);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Korean), 23);
    EXPECT_EQ(static_cast<int>(SystemLanguage::SerboCroatian), 31);
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseSimplified), 40);
    EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
}

TEST(Language, FromLocaleMapsLanguageAndChineseScript) {
    const LocaleCase cases[] = {
        {"ko", "KR", SystemLanguage::Korean},
        {"ja", "", SystemLanguage::Japanese},
        {"de", "DE", SystemLanguage::German},
        {"en", "US", SystemLanguage::English},
        {"EN", "gb", SystemLanguage::English},
        {"pt", "BR", SystemLanguage::Portuguese},
        {"nb", "NO", SystemLanguage::Norwegian},
        {"he", "IL", SystemLanguage::Hebrew},
        {"iw", "", SystemLanguage::Hebrew},
        {"sr", "RS", SystemLanguage::SerboCroatian},
        {"zh", "", SystemLanguage::Chinese},
        {"zh", "Hant", SystemLanguage::ChineseTraditional},
        {"zh", "TW", SystemLanguage::ChineseTraditional},
        {"zh", "HK", SystemLanguage::ChineseTraditional},
        {"zh", "MO", SystemLanguage::ChineseTraditional},
        {"zh", "Hans", SystemLanguage::ChineseSimplified},
        {"zh", "CN", SystemLanguage::ChineseSimplified},
        {"zh", "sg", SystemLanguage::ChineseSimplified},
        {"zh", "US", SystemLanguage::Chinese},
        {"ko", "TW", SystemLanguage::Korean}, // the region only matters for Chinese
        {"xx", "", SystemLanguage::Unknown},
        {"", "", SystemLanguage::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Language::FromLocale(c.language, c.region), c.expected) << c.language << "_" << c.region;
}

TEST(Language, FromCodeReadsRunnerAndSystemStyleCodes) {
    const CodeCase cases[] = {
        {"en", SystemLanguage::English},
        {"ko", SystemLanguage::Korean},
        {"ja", SystemLanguage::Japanese},
        {"de", SystemLanguage::German},
        {"de-DE", SystemLanguage::German},
        {"zh", SystemLanguage::Chinese},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh-TW", SystemLanguage::ChineseTraditional},
        {"zh-CN", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional}, // the script comes first and decides
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
        {"zh-Latn-US", SystemLanguage::Chinese},
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"sr@latin", SystemLanguage::SerboCroatian},
        {"klingon", SystemLanguage::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Language::FromCode(c.code), c.expected) << c.code;
}

TEST_F(LanguageOverride, OverrideWinsUntilCleared) {
    ScopedEnv lang("LANG", "ko_KR.UTF-8");
    ScopedEnv language("LANGUAGE", nullptr);
    Language::SetOverride("zh-Hans");
    EXPECT_EQ(Language::System(), SystemLanguage::ChineseSimplified);
    Language::SetOverride("de");
    EXPECT_EQ(Language::System(), SystemLanguage::German);
    Language::SetOverride("");
    EXPECT_EQ(Language::System(), SystemLanguage::Korean);
}

TEST_F(LanguageOverride, SystemLanguageIsReadAfreshFromTheLocaleAtEachCall) {
    ScopedEnv language("LANGUAGE", nullptr);
    {
        ScopedEnv lang("LANG", "zh_TW.UTF-8");
        EXPECT_EQ(Language::System(), SystemLanguage::ChineseTraditional);
    }
    {
        ScopedEnv lang("LANG", "ja_JP.UTF-8");
        EXPECT_EQ(Language::System(), SystemLanguage::Japanese);
    }
    {
        ScopedEnv lang("LANG", "C.UTF-8"); // the system names no language
        EXPECT_EQ(Language::System(), SystemLanguage::Unknown);
    }
}
