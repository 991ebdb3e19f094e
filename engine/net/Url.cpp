#include "engine/net/Url.h"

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
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string FileUrl(const std::string& path) {
    bool folder = !path.empty() && path.back() == '/';
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    std::string normal = absolute.lexically_normal().generic_string();
    if (folder && (normal.empty() || normal.back() != '/')) normal += '/';
    if (!folder && !normal.empty() && normal.back() == '/' && normal.size() > 1) normal.pop_back();
    return "file://" + PercentEncode(normal, "/");
}

} // namespace engine
