#pragma once
// PNG encoding into memory, so that every picture the game saves goes to the disk the one durable
// way (Files::WriteAtomic) whoever makes it. Safe on any thread once SDL_image's PNG support
// has been started (IMG_Init(IMG_INIT_PNG)) on the main thread.
#include <optional>
#include <string>

struct SDL_Surface;

namespace engine {

class Png {
public:
    // The PNG file of `picture`; no value, with the reason in `error`, when it cannot be encoded.
    static std::optional<std::string> Encode(SDL_Surface* picture, std::string& error);
};

} // namespace engine
