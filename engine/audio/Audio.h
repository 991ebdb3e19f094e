#pragma once
// The game's one audio backend, chosen at start-up. A failing sound card never stops the game:
// it runs silent instead (with a log line). Main thread only.
#include "engine/audio/AudioBackend.h"

#include <memory>

namespace engine {

class Audio {
public:
    // Headless: the silent backend. Otherwise the SDL mixer on the default driver; when that
    // opens no device (no sound card), on SDL's "dummy" driver; when even that fails, silent.
    // Initialises SDL's audio subsystem itself: leave SDL_INIT_AUDIO out of SDL_Init.
    static void Init(bool headless);
    // The current backend: silent before Init and after Shutdown, never null.
    static AudioBackend& Backend();
    // Closes the mixer and SDL's audio subsystem. Call it before SDL_Quit. Clips still held
    // elsewhere stay valid but no longer sound.
    static void Shutdown();
    // For tests: puts `backend` in place of the current one (null: a silent one).
    static void Install(std::unique_ptr<AudioBackend> backend);
};

} // namespace engine
