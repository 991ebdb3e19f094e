#pragma once
// A picture to draw: a region of a texture with a pivot and a pixels-per-unit scale.
// Sprites are shared (shared_ptr) and loaded by name from the art manifest (SpriteLibrary).
#include "engine/math/Vector.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture;

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;        // null when rendering is off (headless without --render)
    int x = 0, y = 0, width = 0, height = 0; // region of the texture in pixels
    Vector2 pivot{0.5f, 0.5f};               // normalised, origin bottom-left
    float pixelsPerUnit = 100;               // texture pixels per world unit
    // Collider outline from the manifest (pieces only): convex polygons, each counter-clockwise,
    // in world units relative to the pivot, y up. Empty for other sprites.
    std::vector<std::vector<Vector2>> polygons;
    bool placeholder = false; // the name was unknown or its picture unreadable
    // Size in world units.
    Vector2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

} // namespace engine
