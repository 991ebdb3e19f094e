#pragma once
// Draws textured quads into an ARGB8888 (or ABGR8888) surface on the CPU, for the Software backend:
// affine texture mapping, nearest texel, colour tint and straight-alpha blending (as SDL's
// blend mode "blend"). A pixel is covered when its centre lies inside the quad.
#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_surface.h>

#include <array>

namespace engine {

struct UvRect;

class SoftwareRaster {
public:
    // `corners` in the order bottom-left, bottom-right, top-right, top-left of the picture;
    // `texture` (in the target's format) may be null for a plain quad of `color`.
    static void Quad(SDL_Surface* target, const SDL_Surface* texture,
                     const std::array<SDL_FPoint, 4>& corners, const UvRect& uv, SDL_Color color);
};

} // namespace engine
