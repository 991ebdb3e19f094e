#pragma once
// The game's few texts outside its pictures (error messages, the quit question, the share
// message, the catalogue's description), each in English, Korean, Japanese and the traditional
// and simplified Chinese scripts. Loaded once from the text asset "JsonData/LanguageText";
// every request picks the language the device has at that moment.
#include "core/GameEnums.h"

#include <filesystem>
#include <string>
#include <vector>

// The resource's members, filled by name; a missing member stays empty.
struct LanguageJson {
    std::vector<std::string> comm_moregames;
    std::vector<std::string> comm_err;
    std::vector<std::string> comm_err_ads;
    std::vector<std::string> share_result; // carries "{N}" where the score goes
    std::vector<std::string> exit_game;
};

class LanguageText {
public:
    // Loads the shipped resource (data/JsonData/LanguageText.json in the assets).
    LanguageText();
    // Loads another resource file (tests). A missing or malformed file gives an empty table and
    // a log line.
    explicit LanguageText(const std::filesystem::path& resource);

    // The text in the device's language as stored ("{N}" left in place); the empty text when
    // the table is empty or the resource lacks the entry.
    std::string GetText(LanguageTextType type) const;

    // One array per LanguageTextType, in the enumeration's order; empty when nothing was loaded.
    std::vector<std::vector<std::string>> m_textList;

    // The position of the device's language in each array: 0 English (and every language not
    // below), 1 Korean, 2 Japanese, 3 traditional Chinese, 4 simplified Chinese. The game's other
    // texts of its own (the share note) pick theirs by it too.
    static int GetLanguage();

private:
    void Load(const std::filesystem::path& resource);
};
