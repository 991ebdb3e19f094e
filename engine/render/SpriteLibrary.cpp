/*
 * Turns sprite names into shared sprites, reading the manifest and each picture only when first
 * asked for. Get checks the cache and on a miss goes through Load, which looks up the manifest
 * entry and takes the size from the decoded picture or, when nothing is drawn, from the PNG
 * header. Make puts a run-time picture in the same cache. All of it works on one static State
 * without a lock, and both Get and Make call Sync before touching the cache, so that textures of
 * an earlier renderer are not handed out.
 */
#include "engine/render/SpriteLibrary.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {
namespace {

struct Entry {
    std::string file;
    float ppu = 100;
    Vector2 pivot{0.5f, 0.5f};
    std::vector<std::vector<Vector2>> polygons;
};

// The transparent comparator std::less<> lets both maps be searched with a string_view without
// building a string. The generation is the Renderer's at the last Sync; decodes survives Clear.
struct State {
    std::string root;
    bool rootSet = false;
    bool manifestRead = false;
    std::map<std::string, Entry, std::less<>> manifest;
    std::map<std::string, SpritePtr, std::less<>> cache;
    std::uint64_t generation = 0;
    std::shared_ptr<Texture> placeholderTexture;
    int decodes = 0;
};

State& S() {
    static State state;
    return state;
}

// Textures belong to one Renderer: when the renderer changes, everything cached is stale.
void Sync() {
    // The manifest stays, since it holds no textures. Sprites from Make are dropped too and have
    // no manifest entry made for them, so their owner has to make them again.
    State& s = S();
    if (s.generation == Renderer::Generation()) return;
    s.generation = Renderer::Generation();
    s.cache.clear();
    s.placeholderTexture.reset();
}

// Accepts [0.5, 0] as well as {"x": 0.5, "y": 0}; anything else gives the fallback.
Vector2 ReadPair(const nlohmann::json& j, Vector2 fallback) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number())
        return {j[0].get<float>(), j[1].get<float>()};
    if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number())
        return {j["x"].get<float>(), j["y"].get<float>()};
    return fallback;
}

Entry ReadEntry(const nlohmann::json& j) {
    Entry e;
    if (j.contains("file") && j["file"].is_string()) e.file = j["file"].get<std::string>();
    // Zero or negative values keep the default of 100, because WorldSize divides by this: 300
    // pixels at 200 per unit are 1.5 units.
    if (j.contains("ppu") && j["ppu"].is_number() && j["ppu"].get<float>() > 0) e.ppu = j["ppu"].get<float>();
    if (j.contains("pivot")) e.pivot = ReadPair(j["pivot"], e.pivot);
    if (j.contains("polygons") && j["polygons"].is_array())
        for (const auto& poly : j["polygons"]) {
            if (!poly.is_array()) continue;
            std::vector<Vector2> points;
            for (const auto& p : poly)
                points.push_back(ReadPair(p, {}));
            // Fewer than three points enclose no area, so such a piece is dropped.
            if (points.size() >= 3) e.polygons.push_back(std::move(points));
        }
    return e;
}

void ReadManifest() {
    State& s = S();
    // Set before the file is opened, so a missing or broken manifest is reported once and not
    // tried again for every sprite until Clear.
    s.manifestRead = true;
    std::string path = SpriteLibrary::AssetRoot() + "/data/art/sprites.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("no art manifest at " + path + "; every sprite is a placeholder");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("the art manifest " + path + " is not a JSON object");
        return;
    }
    // Without a "sprites" object the document itself is taken as the map of names. Keys starting
    // with an underscore and values that are not objects are passed over.
    const auto& sprites = doc.contains("sprites") && doc["sprites"].is_object() ? doc["sprites"] : doc;
    for (auto it = sprites.begin(); it != sprites.end(); ++it)
        if (it.value().is_object() && !it.key().starts_with('_'))
            s.manifest[it.key()] = ReadEntry(it.value());
}

// Width and height from the IHDR chunk, the first one of every PNG file.
bool ReadPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach just past the height: signature 0-7, chunk length 8-11, chunk type 12-15,
    // width 16-19, height 20-23.
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return false;
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return false;
    // PNG stores numbers with the highest byte first: 0, 0, 2, 128 gives 2 * 256 + 128 = 640.
    auto be32 = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    std::uint32_t w = be32(16), h = be32(20);
    // Sides up to 32768 pass, which also keeps the casts to int in range.
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool Drawing() {
    Renderer* r = Renderer::Current();
    return r && r->Draws();
}

SpritePtr Placeholder(std::string_view name) {
    State& s = S();
    // One texture serves all placeholders and is made on first need; when nothing is drawn it
    // stays null and the sprite still has its size.
    if (!s.placeholderTexture && Drawing()) {
        SDL_Surface* pixel = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        if (pixel) {
            SDL_FillRect(pixel, nullptr, SDL_MapRGBA(pixel->format, 255, 0, 200, 255));
            s.placeholderTexture = Texture::FromSurface(pixel);
            SDL_FreeSurface(pixel);
        }
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(name);
    sprite->texture = s.placeholderTexture;
    sprite->width = sprite->height = 1;
    sprite->pixelsPerUnit = 1; // one world unit square: easy to spot
    sprite->placeholder = true;
    return sprite;
}

SpritePtr Load(std::string_view name) {
    State& s = S();
    if (!s.manifestRead) ReadManifest();
    auto it = s.manifest.find(name);
    if (it == s.manifest.end()) {
        Log::Error("no sprite named " + std::string(name) + " in the art manifest");
        return Placeholder(name);
    }
    const Entry& e = it->second;
    std::string path = SpriteLibrary::AssetRoot() + "/" + e.file;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::string(name);
    sprite->pixelsPerUnit = e.ppu;
    sprite->pivot = e.pivot;
    sprite->polygons = e.polygons;
    if (Drawing()) {
        SDL_Surface* surface = IMG_Load(path.c_str());
        // Counted before the result is checked, so failed attempts count as well.
        ++s.decodes;
        if (!surface) {
            Log::Error("cannot read the picture " + path + ": " + IMG_GetError());
            return Placeholder(name);
        }
        sprite->texture = Texture::FromSurface(surface);
        // The size has to be read before the surface is freed.
        sprite->width = surface->w;
        sprite->height = surface->h;
        SDL_FreeSurface(surface);
        if (!sprite->texture) return Placeholder(name);
    } else if (!ReadPngSize(path, sprite->width, sprite->height)) {
        Log::Error("cannot read the picture " + path);
        return Placeholder(name);
    }
    return sprite;
}

} // namespace

void SpriteLibrary::SetAssetRoot(const std::string& path) {
    // Dropping the manifest as well makes the next lookup read the one under the new root.
    Clear();
    S().root = path;
    S().rootSet = true;
}

const std::string& SpriteLibrary::AssetRoot() {
    State& s = S();
    return s.rootSet ? s.root : Paths::AssetRoot();
}

SpritePtr SpriteLibrary::Get(std::string_view name) {
    Sync();
    State& s = S();
    if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
    SpritePtr sprite = Load(name);
    // Placeholders are cached too, which is why a bad name logs once and not on every call.
    s.cache.emplace(std::string(name), sprite);
    return sprite;
}

SpritePtr SpriteLibrary::Make(const std::string& name, SDL_Surface* surface, float pixelsPerUnit,
                              Vector2 pivot) {
    Sync();
    SpritePtr result;
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        Log::Error("no picture to make the sprite " + name + " from");
        result = Placeholder(name);
    } else {
        auto sprite = std::make_shared<Sprite>();
        sprite->name = name;
        sprite->texture = Texture::FromSurface(surface);
        sprite->width = surface->w;
        sprite->height = surface->h;
        sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
        sprite->pivot = pivot;
        result = sprite;
    }
    // Assignment replaces an existing entry, where emplace would keep it; whoever holds the old
    // sprite keeps it alive through its shared_ptr.
    S().cache[name] = result;
    return result;
}

void SpriteLibrary::Clear() {
    State& s = S();
    s.cache.clear();
    s.manifest.clear();
    s.manifestRead = false;
    s.placeholderTexture.reset();
}

int SpriteLibrary::DecodeCount() {
    return S().decodes;
}

} // namespace engine
