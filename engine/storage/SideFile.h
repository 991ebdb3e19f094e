#pragma once
// A side file of saved entries that could not be used ("prefs.unreadable.json",
// "leaderboard.unreadable.json"): one JSON object, name -> the entry's stored text, that is only
// ever added to. A name already there is never replaced: a different text under a taken name is
// added as "name (2)", "name (3)", ...; the same text again is not added twice. A side file that
// is itself unreadable is moved aside ("<file>.bad") before a new one is started.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class SideFile {
public:
    static constexpr std::size_t kMaxBytes = 4u << 20;

    // Adds the entry and saves the file atomically. True when the text is in the file afterwards
    // (`slot` then holds the name it is kept under); false, logged, when it could not be written.
    static bool Add(const std::filesystem::path& file, std::string_view name, std::string_view text,
                    std::string& slot);
};

} // namespace engine
