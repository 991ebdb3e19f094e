#include "engine/audio/Audio.h"

#include "engine/audio/AudioBackendLate.h"
#include "engine/audio/AudioBackendSdl.h"
#include "engine/audio/AudioBackendSilent.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <atomic>
#include <thread>

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<AudioBackendSilent>();
    return backend;
}

bool g_ownsSubsystem = false;

// The device search of InitInBackground.
struct Search {
    std::thread thread;
    std::atomic<bool> done{false};
    std::unique_ptr<AudioBackend> opened;
    AudioBackendLate* late = nullptr; // the current backend while the search runs
};
Search& Pending() {
    static Search search;
    return search;
}

std::unique_ptr<AudioBackend> OpenOnDriver(const char* driver) {
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("audio: SDL audio does not start: ") + SDL_GetError());
        return nullptr;
    }
    g_ownsSubsystem = true;
    if (auto backend = AudioBackendSdl::Open()) return backend;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_ownsSubsystem = false;
    return nullptr;
}

} // namespace

static std::unique_ptr<AudioBackend> OpenDevice() {
    std::unique_ptr<AudioBackend> backend = OpenOnDriver(nullptr);
    // No sound card (ALSA finds no device): the dummy driver keeps the mixer and its timing.
    if (!backend) backend = OpenOnDriver("dummy");
    if (!backend) Log::Warning("audio: no audio device, the game runs silent");
    return backend;
}

void Audio::Init(bool headless) {
    Shutdown();
    if (headless) return;
    if (auto backend = OpenDevice()) Current() = std::move(backend);
}

void Audio::InitInBackground() {
#ifdef __EMSCRIPTEN__
    // The page has one thread, and opening the browser's audio never waits on a device.
    Init(false);
    return;
#endif
    Shutdown();
    auto late = std::make_unique<AudioBackendLate>();
    Search& s = Pending();
    s.late = late.get();
    s.done = false;
    Current() = std::move(late);
    s.thread = std::thread([&s] {
        s.opened = OpenDevice();
        s.done = true;
    });
}

void Audio::Poll(bool wait) {
    Search& s = Pending();
    if (!s.thread.joinable() || (!wait && !s.done)) return;
    s.thread.join();
    if (s.late) s.late->Attach(std::move(s.opened));
    s.late = nullptr;
    s.opened.reset();
}

AudioBackend& Audio::Backend() {
    return *Current();
}

void Audio::Shutdown() {
    Search& s = Pending();
    if (s.thread.joinable()) s.thread.join();
    s.late = nullptr;
    Current() = std::make_unique<AudioBackendSilent>(); // closes the mixer
    s.opened.reset();
    if (g_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_ownsSubsystem = false;
}

void Audio::Install(std::unique_ptr<AudioBackend> backend) {
    Search& s = Pending();
    if (s.thread.joinable()) s.thread.join();
    s.late = nullptr;
    s.opened.reset();
    Current() = backend ? std::move(backend) : std::make_unique<AudioBackendSilent>();
}

} // namespace engine
