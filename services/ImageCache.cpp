/*
 * Decides where a picture is read from and keeps downloaded ones for later runs. Resolve turns a
 * document's reference into an address, and Find answers with either the cached file or the
 * download address plus the file to store it in. Store copies a decoded picture and leaves
 * encoding and writing to a background task, recorded in one process-wide list that WaitForWrites
 * drains. PictureSprite makes the same kind of picture drawable.
 */
#include "services/ImageCache.h"

#include "engine/core/Background.h"
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/Url.h"
#include "engine/platform/Paths.h"
#include "engine/render/SurfacePtr.h"
#include "engine/render/Texture.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"
#include "engine/storage/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SurfacePtr;

// Files the game keeps in the data folder, with the side files their writers make ("x.tmp",
// "x.bad", "x.bad.2", ...).
constexpr std::array<std::string_view, 4> kGameFiles{"prefs.json", "leaderboard.json", "screenShot.png",
                                                     "analytics.jsonl"};
// The network gives only PNG and JPEG pictures (HttpRequest::Picture).
constexpr std::array<std::string_view, 3> kPictureExtensions{".png", ".jpg", ".jpeg"};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: tolower is undefined for negative values, which the
    // bytes of a non-ASCII name can be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsGameFile(const std::string& name, const std::string& analyticsFile) {
    const std::string lower = Lower(name);
    std::vector<std::string_view> files(kGameFiles.begin(), kGameFiles.end());
    const std::string analytics = fs::path(analyticsFile).filename().string();
    if (!analytics.empty()) files.push_back(analytics);
    for (std::string_view own : files) {
        const std::string ownLower = Lower(own);
        // Adding the dot catches side files without catching mere lookalikes: "prefs.json.bad.2"
        // matches, "prefs.jsonx" does not. Both sides are in lower case, so "PREFS.JSON" is
        // matched too, which on a case-insensitive file system is the same file.
        if (lower == ownLower || lower.rfind(ownLower + ".", 0) == 0) return true;
    }
    return false;
}

// Background writes begun by Store, one future each; the mutex guards the list, not the files.
struct Writes {
    std::mutex mutex;
    std::vector<std::future<void>> pending;
};
Writes& PendingWrites() {
    static Writes writes;
    return writes;
}

// The writer's work, on its own thread: PNG, then the one durable write.
void WritePng(SurfacePtr picture, const fs::path& file) {
    std::string error;
    std::optional<std::string> png = engine::Png::Encode(picture.get(), error);
    // The pixels are released before the disk write, which needs only the encoded text.
    picture.reset();
    if (!png || !engine::Files::WriteAtomic(file, *png))
        engine::Log::Error("cannot cache a picture as " + file.string() + (png ? "" : ": " + error));
}

} // namespace

// The extension is tested in lower case but the name keeps its spelling, so "ourgames/A.PNG" gives
// "A.PNG". A path ending in "/" leaves an empty name and is refused, as is "a.png?v=2", whose end
// is not an extension.
std::optional<std::string> ImageCache::FileName(const std::string& imagePath, const std::string& analyticsFile) {
    const std::size_t slash = imagePath.rfind('/');
    std::string name = slash == std::string::npos ? imagePath : imagePath.substr(slash + 1);
    if (name.empty() || name.front() == '.') return std::nullopt; // also "." and ".."
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':' || c == '/') return std::nullopt;
    const std::string lower = Lower(name);
    if (std::none_of(kPictureExtensions.begin(), kPictureExtensions.end(),
                     [&](std::string_view ext) { return EndsWith(lower, ext); }))
        return std::nullopt;
    if (IsGameFile(name, analyticsFile)) return std::nullopt;
    return name;
}

ImageCache::Lookup ImageCache::Find(const std::string& imagePath, const std::string& downloadUrl,
                                    const std::string& analyticsFile) {
    Lookup lookup{downloadUrl, false, std::nullopt};
    const auto name = FileName(imagePath, analyticsFile);
    if (!name) {
        engine::Log::Info("not caching the picture " + imagePath + ": its file name is not a safe one");
        return lookup;
    }
    const fs::path file = fs::path(engine::Paths::PersistentDataPath()) / *name;
    std::error_code ec;
    // The status is that of the entry itself, not of a link's target. With the error code a failed
    // query does not throw; it simply counts as not cached.
    if (fs::is_regular_file(fs::symlink_status(file, ec))) {
        // On a hit `file` stays absent, so the caller has nothing to store again.
        lookup.url = engine::FileUrl(file.string());
        lookup.isFile = true;
    } else if (!engine::DataFolder::ReadOnly()) {
        // Another game holding the folder keeps it to itself: this one downloads, never stores.
        lookup.file = file;
    }
    return lookup;
}

void ImageCache::Store(const SDL_Surface& picture, const fs::path& file, engine::PictureBudget::Hold hold) {
    // The copy is the writer's: the request that decoded the picture may be gone by then.
    SurfacePtr copy(SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(&picture), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!copy) {
        engine::Log::Error(std::string("cannot copy a picture to cache: ") + SDL_GetError());
        return;
    }
    Writes& writes = PendingWrites();
    std::lock_guard lock(writes.mutex);
    // Drops the futures of finished writes so the list does not grow with every picture; a wait of
    // zero seconds only polls.
    std::erase_if(writes.pending, [](std::future<void>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    // The lambda below is not mutable, so a surface captured directly could not be moved out of
    // it; through the shared pointer it can.
    auto shared = std::make_shared<SurfacePtr>(std::move(copy));
    writes.pending.push_back(engine::RunInBackground([shared, file, hold = std::move(hold)] {
        WritePng(std::move(*shared), file);
    }));
}

void ImageCache::WaitForWrites() {
    Writes& writes = PendingWrites();
    // Held during the waits, so a Store on another thread would block until they end. The writing
    // task never takes this mutex, so it can finish meanwhile.
    std::lock_guard lock(writes.mutex);
    for (auto& f : writes.pending) f.wait();
    writes.pending.clear();
}

std::string ImageCache::Resolve(const std::string& base, const std::string& reference) {
    const std::size_t colon = reference.find(':');
    const std::size_t slash = reference.find('/');
    // A colon marks a scheme only when it stands before the first slash: "ourgames/a:b.png" is
    // still a relative reference.
    if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) {
        const std::string scheme = Lower(reference.substr(0, colon));
        if (scheme == "http" || scheme == "https") return reference;
        if (scheme == "file" && Lower(base.substr(0, 7)) == "file://") return reference;
        engine::Log::Warning("picture " + engine::JsonInput::Printable(reference) + " refused: a document from " +
                             engine::JsonInput::Printable(base) + " may name only web pictures");
        return {};
    }
    if (!reference.empty() && reference.front() == '/') {
        // Keep the base's scheme and host ("https://host" or "file://").
        const std::size_t hostStart = base.find("://");
        if (hostStart == std::string::npos) return reference;
        const std::size_t pathStart = base.find('/', hostStart + 3);
        return (pathStart == std::string::npos ? base : base.substr(0, pathStart)) + reference;
    }
    return base + reference;
}

engine::SpritePtr ImageCache::PictureSprite(engine::HttpRequest& request) {
    auto sprite = std::make_shared<engine::Sprite>();
    const SDL_Surface* picture = request.Picture();
    sprite->name = request.Url();
    if (auto texture = engine::Texture::FromSurface(const_cast<SDL_Surface*>(picture))) {
        // The texture is the picture too: it keeps the picture's share of the bound for as long
        // as the sprite is drawn.
        auto kept = std::make_shared<std::pair<std::shared_ptr<engine::Texture>, engine::PictureBudget::Hold>>(
            std::move(texture), request.PictureHold());
        // This pointer gives access to the texture but owns the whole pair, so the texture and its
        // hold are released together when the last owner lets go.
        sprite->texture = std::shared_ptr<engine::Texture>(kept, kept->first.get());
    }
    sprite->width = picture->w;
    sprite->height = picture->h;
    sprite->pivot = {0.5f, 0.5f};
    sprite->pixelsPerUnit = 100;
    return sprite;
}
