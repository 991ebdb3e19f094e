#pragma once
// Sole ownership of an SDL_Surface (CPU pixels): freed when the pointer goes.
#include <SDL_surface.h>

#include <memory>

namespace engine {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

} // namespace engine
