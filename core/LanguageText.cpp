/*
 * Loads the text table once at construction and looks texts up by type and device language. Load
 * replaces the table only after the whole resource has parsed, so a failure leaves it empty and
 * GetText then answers with empty texts.
 */
#include "core/LanguageText.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/storage/Files.h"

#include <nlohmann/json.hpp>

// A member absent from the JSON keeps its default, an empty list; one of the wrong type still
// throws, which Load catches.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LanguageJson, comm_moregames, comm_err, comm_err_ads,
                                                share_result, exit_game)

LanguageText::LanguageText() : LanguageText(engine::Paths::Asset("data/JsonData/LanguageText.json")) {}

LanguageText::LanguageText(const std::filesystem::path& resource) {
    Load(resource);
}

void LanguageText::Load(const std::filesystem::path& resource) {
    auto text = engine::Files::ReadAll(resource);
    if (!text) {
        engine::Log::Error("no text resource at " + resource.string() + "; texts will be empty");
        return;
    }
    LanguageJson json;
    try {
        json = nlohmann::json::parse(*text).get<LanguageJson>();
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Error("the text resource " + resource.string() + " is malformed (" + e.what() +
                           "); texts will be empty");
        return;
    }
    // The order must match LanguageTextType, because GetText uses the enumeration's value as the
    // index.
    m_textList = {json.comm_moregames, json.comm_err, json.comm_err_ads, json.share_result, json.exit_game};
}

int LanguageText::GetLanguage() {
    switch (engine::Language::System()) {
    case engine::SystemLanguage::Japanese:
        return 2;
    case engine::SystemLanguage::Korean:
        return 1;
    case engine::SystemLanguage::ChineseSimplified:
        return 4;
    case engine::SystemLanguage::ChineseTraditional:
        return 3;
    default:
        return 0;
    }
}

std::string LanguageText::GetText(LanguageTextType type) const {
    // Guards the indexing below, since a failed load leaves no lists at all.
    if (m_textList.empty()) return {};
    const auto& texts = m_textList[static_cast<std::size_t>(type)];
    const auto index = static_cast<std::size_t>(GetLanguage());
    // The resource promises five texts per member; a short array gives the empty text, not a crash.
    return index < texts.size() ? texts[index] : std::string();
}
