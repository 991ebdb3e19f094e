/*
 * Each call reads the side file back in full, settles on a name for the text and rewrites the file
 * through Files::WriteAtomic, so an interrupted save leaves the earlier entries as they were.
 */
#include "engine/storage/SideFile.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

namespace engine {

bool SideFile::Add(const std::filesystem::path& file, std::string_view name, std::string_view text,
                   std::string& slot) {
    nlohmann::json doc = nlohmann::json::object();
    if (Files::Exists(file)) {
        std::string error;
        const std::optional<std::string> bytes = Files::ReadAll(file, kMaxBytes);
        std::optional<nlohmann::json> old = bytes ? JsonInput::Parse(*bytes, {kMaxBytes, 8}, error) : std::nullopt;
        if (old && old->is_object()) {
            doc = std::move(*old);
        } else if (!Files::MoveAside(file)) {
            Log::Error(file.string() + " is unreadable and cannot be moved aside");
            return false;
        }
    }
    // Kept as valid UTF-8 JSON: bytes that are not UTF-8 become \xNN.
    const std::string value = Utf8::IsValid(text) ? std::string(text) : JsonInput::Printable(text, text.size());
    // The name is escaped too, because dump() throws on a string that is not UTF-8.
    const std::string base = Utf8::IsValid(name) ? std::string(name) : JsonInput::Printable(name);
    slot = base;
    // With "a" holding "x" and "a (2)" holding "y", adding "y" under "a" ends at "a (2)" without a
    // write, while adding "z" goes on to "a (3)".
    for (int n = 2; doc.contains(slot); ++n) {
        if (doc[slot] == value) return true;
        slot = base + " (" + std::to_string(n) + ")";
    }
    doc[slot] = value;
    std::string out = doc.dump(1, '\t', false);
    out.push_back('\n');
    return Files::WriteAtomic(file, out);
}

} // namespace engine
