#pragma once
// The picture cache of the catalogue and the banner: pictures named in the content server's
// documents are kept as PNG files in the persistent data folder, under the last "/"-separated
// part of their path, and read back through the web client with a file:/// URL. A cached file is
// used whenever it exists; it is never refreshed.
//
// The file name comes from the server, so it is checked before it names anything: a name that is
// empty, "." or "..", starts with ".", holds "/", "\", ":" or a control character, does not end in
// a picture extension (.png .jpg .jpeg), or names one of the game's own files (screenShot.png,
// prefs.json, leaderboard.json, the analytics file `analyticsFile` of the settings, and their side
// files) is never cached or read from the cache: the picture is downloaded and shown every time.
// A link under a cache name is never read through (the picture is downloaded and stored over the
// link).
//
// Stores are encoded as PNG and written off the main thread, the one durable way
// (Files::WriteAtomic). While the data folder is read-only (another game holds it) nothing is
// stored. Main thread for everything except the writer's own work.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/net/PictureBudget.h"
#include "engine/render/Sprite.h"

struct SDL_Surface;
namespace engine {
class HttpRequest;
}

class ImageCache {
public:
    // Where a picture is to be read from: the cache file's URL when it exists (isFile), else the
    // download URL; `file` is the cache file to store a download in, absent when the name is
    // refused.
    struct Lookup {
        std::string url;
        bool isFile = false;
        std::optional<std::filesystem::path> file;
    };

    // The cache file name of `imagePath` (text after its last "/"), or no value when refused.
    static std::optional<std::string> FileName(const std::string& imagePath,
                                               const std::string& analyticsFile);
    // Looks `imagePath` up in the persistent data folder; `downloadUrl` is used when not cached.
    static Lookup Find(const std::string& imagePath, const std::string& downloadUrl,
                       const std::string& analyticsFile);
    // Encodes a copy of `picture` as PNG and writes it to `file` in the background; the copy keeps
    // `hold` (the picture's share of the PictureBudget) until it is written.
    static void Store(const SDL_Surface& picture, const std::filesystem::path& file,
                      engine::PictureBudget::Hold hold = {});
    // A whole-picture sprite of a finished request's picture (which must exist), one canvas unit
    // per picture pixel, pivot at the centre; without a renderer it has the picture's size and
    // nothing to draw.
    static engine::SpritePtr PictureSprite(engine::HttpRequest& request);
    // Waits until every Store so far has finished (tests, quit).
    static void WaitForWrites();

    // A relative picture reference (no scheme, e.g. "ourgames/a.png") resolved against `base`, the
    // address of the document's folder, ending in "/"; one starting with "/" replaces the base's
    // path. A reference with a scheme is returned as it is when it is http:// or https://, or
    // file:// named by a document that itself came from a file:// address (the bundled sample
    // content); any other gives "" (no picture): a server's document never reads local files.
    static std::string Resolve(const std::string& base, const std::string& reference);
};
