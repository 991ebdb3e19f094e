#pragma once
// Small helpers for web addresses.
#include <string>

namespace engine {

// Percent-encodes every byte of `text` except the unreserved characters (A-Z a-z 0-9 - . _ ~)
// and those in `keep` (for a path, "/"). UTF-8 text is encoded byte by byte.
std::string PercentEncode(const std::string& text, const std::string& keep = "");

// The file:/// URL of a local path (made absolute), each path segment percent-encoded, so paths
// with spaces or non-ASCII characters work. A path ending in "/" gives a URL ending in "/".
std::string FileUrl(const std::string& path);

} // namespace engine
