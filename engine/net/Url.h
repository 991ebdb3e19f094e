#pragma once
// Small helpers for web addresses.
#include <optional>
#include <string>

namespace engine {

// Percent-encodes every byte of `text` except the unreserved characters (A-Z a-z 0-9 - . _ ~)
// and those in `keep` (for a path, "/"). UTF-8 text is encoded byte by byte.
std::string PercentEncode(const std::string& text, const std::string& keep = "");

// The file:/// URL of a local path (made absolute), each path segment percent-encoded, so paths
// with spaces or non-ASCII characters work. A path ending in "/" gives a URL ending in "/".
std::string FileUrl(const std::string& path);

// True when `url` is a file:// address (the scheme in any case).
bool IsFileUrl(const std::string& url);
// The local path a file:// URL names ("file:///a%20b" and "file://localhost/a%20b" name "/a b"),
// or no value when it names another host, holds a NUL byte or is malformed.
std::optional<std::string> FileUrlPath(const std::string& url);

} // namespace engine
