#include "engine/net/Url.h"

#include <cctype>
#include <filesystem>

namespace engine {

std::string PercentEncode(const std::string& text, const std::string& keep) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' ||
                     (c != 0 && keep.find(static_cast<char>(c)) != std::string::npos);
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: a space, 0x20, becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string FileUrl(const std::string& path) {
    // Remembered before normalising, so that the result can be given the same ending as the input;
    // the root "/" keeps its slash either way.
    bool folder = !path.empty() && path.back() == '/';
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    std::string normal = absolute.lexically_normal().generic_string();
    if (folder && (normal.empty() || normal.back() != '/')) normal += '/';
    if (!folder && !normal.empty() && normal.back() == '/' && normal.size() > 1) normal.pop_back();
    return "file://" + PercentEncode(normal, "/");
}

bool IsFileUrl(const std::string& url) {
    if (url.size() < 7) return false;
    std::string scheme = url.substr(0, 7);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "file://";
}

std::optional<std::string> FileUrlPath(const std::string& url) {
    if (!IsFileUrl(url)) return std::nullopt;
    std::string rest = url.substr(7);
    // Erases 9 of the 10 characters matched, leaving the slash that starts the path.
    if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
    if (rest.empty() || rest.front() != '/') return std::nullopt; // another host, or no path
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        // Only a literal ? or # ends the path; an encoded one, such as %3F, is decoded below and
        // stays part of the name.
        if (c == '?' || c == '#') break;
        if (c == '%') {
            if (i + 2 >= rest.size() || hex(rest[i + 1]) < 0 || hex(rest[i + 2]) < 0) return std::nullopt;
            c = static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
            i += 2;
        }
        // Tested after decoding, so %00 is refused as well as a raw zero byte.
        if (c == '\0') return std::nullopt;
        path.push_back(c);
    }
    return path;
}

} // namespace engine
