// Pictures decoded from bytes, as the sprite library decodes the game's art. The game's art is
// PNG only (SVG sources are rendered at build time), so only the PNG decoder is exercised: the
// other decoders of SDL_image are not the game's (its SVG reader leaks on some inputs).
#include "FuzzSupport.h"

#include <SDL.h>
#include <SDL_image.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return 0;
    if (SDL_Surface* surface = IMG_LoadPNG_RW(rw)) SDL_FreeSurface(surface);
    SDL_RWclose(rw);
    return 0;
}
