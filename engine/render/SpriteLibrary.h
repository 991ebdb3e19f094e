#pragma once
// The process-wide sprite cache. Sprites are described by the art manifest
// <asset root>/data/art/sprites.json ({"sprites": {NAME: {"file": "art/NAME.png", "ppu": 200,
// "pivot": [x, y], "polygons": [[[x, y], ...], ...]}}}) and loaded on first use, never up front.
// With a drawing Renderer the picture is decoded and uploaded; otherwise only its PNG header is
// read, so sizes and pivots stay right while no texture exists. An unknown name or an unreadable
// picture logs once and gives a magenta placeholder one world unit square. Main thread only.
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class SpriteLibrary {
public:
    // The folder holding data/ and art/; drops everything cached. Defaults to Paths::AssetRoot().
    static void SetAssetRoot(const std::string& path);
    static const std::string& AssetRoot();

    // The named sprite (cached), or the placeholder. Never null.
    static SpritePtr Get(std::string_view name);
    // A sprite made at run time from a picture (a downloaded image), cached under `name` and
    // replacing what was there. The surface is copied, not taken. A null surface gives the
    // placeholder.
    static SpritePtr Make(const std::string& name, SDL_Surface* surface, float pixelsPerUnit = 100,
                          Vector2 pivot = {0.5f, 0.5f});

    // Forgets every cached sprite and the manifest (tests; a new Renderer does it by itself).
    static void Clear();
    // Pictures decoded so far (full decodes, not header reads): lets tests see what loading cost.
    static int DecodeCount();
};

} // namespace engine
