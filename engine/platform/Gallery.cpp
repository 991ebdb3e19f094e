/*
 * Saves a picture as a PNG and works out which folder such pictures belong in. On the desktop the
 * folder comes from the configured path, then the user's XDG settings, then a Pictures folder
 * under the home directory; a separate helper derives an Android album folder from the app's data
 * path. Writing encodes the surface in memory and then stores it atomically. In a browser build
 * the stored file is only a stopover: it is read back, removed and offered as a download. Failures
 * return false with the reason in `error`.
 */
#include "engine/platform/Gallery.h"

#include "engine/storage/Files.h"
#include "engine/storage/Png.h"


#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// Hands the picture to the browser as a download named `name`: 1 when the download was started.
EM_JS(int, BrowserDownload, (const char* name, const char* type, const unsigned char* bytes, int size), {
    try {
        // slice copies the bytes out of the program's heap, so the caller may free its buffer as
        // soon as this returns.
        var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], { type: UTF8ToString(type) });
        var link = document.createElement("a");
        link.href = URL.createObjectURL(blob);
        link.download = UTF8ToString(name);
        link.rel = "noopener";
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        document.body.removeChild(link);
        // The address must outlive the click: the browser reads it while the download starts.
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
        return 1;
    } catch (e) {
        console.error("cannot download the picture: " + e);
        return 0;
    }
});
#endif

// An unset variable and an empty one look the same to the callers.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return is stripped only at the end, where getline leaves it on lines ending in
    // CRLF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return std::string(s);
}

// Keeps a lone "/", so the root folder does not become an empty path.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

// Reads the text line by line and keeps the last usable entry; an unusable later one does not
// clear it. With home "/home/u", the line XDG_PICTURES_DIR="$HOME/Images/" gives "/home/u/Images",
// while "$HOME/" expands to the home folder itself and is skipped. Commented lines start with "#"
// and so fail the key test. Returns an empty string when nothing fits.
std::string Gallery::XdgPicturesDir(std::string_view userDirs, const std::string& home) {
    std::string found;
    std::istringstream lines{std::string(userDirs)};
    for (std::string line; std::getline(lines, line);) {
        std::string l = Trimmed(line);
        constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
        if (!l.starts_with(kKey)) continue;
        std::string value = Trimmed(std::string_view(l).substr(kKey.size()));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            // Without a home folder the entry cannot be expanded, so it is passed over.
            if (home.empty()) continue;
            value = home + value.substr(5);
        }
        // Only an absolute folder; a relative one (or "$HOME/" alone) means none is set.
        if (!value.starts_with("/") || WithoutTrailingSlash(value) == WithoutTrailingSlash(home)) continue;
        found = WithoutTrailingSlash(value);
    }
    return found;
}

// A configured folder wins outright and is not checked for existence. A settings file that is
// absent or names no usable folder falls through to the default, which is relative to the working
// directory when HOME is empty.
std::string Gallery::PicturesFolder(const std::string& configured) {
    if (!configured.empty()) return WithoutTrailingSlash(configured);
    std::string home = Env("HOME");
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        if (in) {
            std::stringstream text;
            text << in.rdbuf();
            if (std::string dir = XdgPicturesDir(text.str(), home); !dir.empty()) return dir;
        }
    }
    return (home.empty() ? std::string(".") : WithoutTrailingSlash(home)) + "/Pictures";
}

// Cuts the path at the first "Android" to reach the root of the shared storage:
// "/storage/emulated/0/Android/data/app/files" with album "DCIM/Shots" gives
// "/storage/emulated/0/DCIM/Shots". The slash before "Android" is kept and serves as the
// separator.
std::string Gallery::AndroidAlbumFolder(const std::string& persistentDataPath, std::string_view album) {
    std::string root = persistentDataPath.substr(0, persistentDataPath.find("Android"));
    // Reached when the path begins with "Android" and the cut leaves nothing.
    if (root.empty()) root = persistentDataPath;
    return root + std::string(album);
}

bool Gallery::WritePng(SDL_Surface* picture, const std::string& path, std::string& error) {
#ifdef __EMSCRIPTEN__
    // The page's files are its memory: the picture is written there, read back, handed to the
    // browser as a download under the file's name, and removed.
    if (!WritePngFile(picture, path, error)) return false;
    // A failed read becomes an empty string, so one check below covers both cases, and the file is
    // removed before that check so that it does not stay in memory on failure.
    const std::string bytes = Files::ReadAll(path).value_or(std::string());
    ::unlink(path.c_str());
    if (bytes.empty()) {
        error = "cannot read back the picture " + path;
        return false;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    if (!BrowserDownload(name.c_str(), "image/png", reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size()))) {
        error = "the browser did not start the download of " + name;
        return false;
    }
    // True means that the download was started, not that the user has the file.
    return true;
#else
    return WritePngFile(picture, path, error);
#endif
}

bool Gallery::WritePngFile(SDL_Surface* picture, const std::string& path, std::string& error) {
    // Encoding finishes before the disk is touched, so a failed encode leaves an existing file at
    // `path` as it was, and its reason stays in `error`.
    std::optional<std::string> png = Png::Encode(picture, error);
    if (!png) return false;
    if (!Files::WriteAtomic(path, *png)) {
        error = "cannot save " + path;
        return false;
    }
    return true;
}

void Gallery::Refresh(const std::string& /*path*/) {}

} // namespace engine
