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
    // The same device search on a thread of its own, so a window's first frame does not wait
    // for the sound card: until it is open the game plays on an AudioBackendLate, and the first
    // Poll after the search ends hands the opened backend over.
    static void InitInBackground();
    // Once per frame after InitInBackground: takes over the opened device when it is ready.
    // `wait`: block until the search ends (tests).
    static void Poll(bool wait = false);
    // The current backend: silent before Init and after Shutdown, never null.
    static AudioBackend& Backend();
    // Waits for a device search still running, then closes the mixer and SDL's audio subsystem. Call it before SDL_Quit. Clips still held
    // elsewhere stay valid but no longer sound.
    static void Shutdown();
    // For tests: puts `backend` in place of the current one (null: a silent one).
    static void Install(std::unique_ptr<AudioBackend> backend);
};

} // namespace engine
