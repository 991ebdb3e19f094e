/*
 * Paints a 4 by 4 surface opaque white, registers it with the sprite library under one fixed name
 * and then frees it.
 */
#include "scenes/SolidSprite.h"

#include "engine/render/SpriteLibrary.h"

#include <SDL.h>

engine::SpritePtr SolidSprite() {
    constexpr const char* kName = "solid_white";
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) SDL_FillRect(surface, nullptr, 0xffffffffu);
    auto sprite = engine::SpriteLibrary::Make(kName, surface, 4);
    if (surface) SDL_FreeSurface(surface);
    return sprite;
}
