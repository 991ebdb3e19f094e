#include "engine/audio/Audio.h"

#include "engine/audio/AudioBackendSdl.h"
#include "engine/audio/AudioBackendSilent.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<AudioBackendSilent>();
    return backend;
}

bool g_ownsSubsystem = false;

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

void Audio::Init(bool headless) {
    Shutdown();
    if (headless) return;
    std::unique_ptr<AudioBackend> backend = OpenOnDriver(nullptr);
    // No sound card (ALSA finds no device): the dummy driver keeps the mixer and its timing.
    if (!backend) backend = OpenOnDriver("dummy");
    if (!backend) {
        Log::Warning("audio: no audio device, the game runs silent");
        return;
    }
    Current() = std::move(backend);
}

AudioBackend& Audio::Backend() {
    return *Current();
}

void Audio::Shutdown() {
    Current() = std::make_unique<AudioBackendSilent>(); // closes the mixer
    if (g_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_ownsSubsystem = false;
}

void Audio::Install(std::unique_ptr<AudioBackend> backend) {
    Current() = backend ? std::move(backend) : std::make_unique<AudioBackendSilent>();
}

} // namespace engine
