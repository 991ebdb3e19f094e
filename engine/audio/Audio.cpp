#include "engine/audio/Audio.h"

#include "engine/audio/AudioBackendLate.h"
#include "engine/audio/AudioBackendSdl.h"
#include "engine/audio/AudioBackendSilent.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& Current() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<AudioBackendSilent>();
    return backend;
}

bool g_ownsSubsystem = false;

#ifdef __EMSCRIPTEN__
// A browser starts a page's sound only after the player's first gesture. SDL resumes its audio
// context on the first keydown, mousedown or touchstart, but a phone counts no touchstart as a
// gesture (and a tap on the canvas makes no mousedown): the context is also resumed on the
// gestures a browser does count (pointerup, touchend, click, keydown), for as long as it is
// suspended. Every change of its state is traced ("audio_state" {state}).
EM_JS(void, WatchBrowserAudio, (), {
    var ctx = Module["SDL2"] && Module["SDL2"].audioContext;
    if (!ctx || ctx.zibboWatched) return;
    ctx.zibboWatched = true;
    var states = { suspended: 0, running: 1, closed: 2 };
    function tell() { _zibbo_web_audio_state(ctx.state in states ? states[ctx.state] : 3); }
    function resume() { if (ctx.state === "suspended") ctx.resume().catch(function () {}); }
    ctx.addEventListener("statechange", tell);
    ["pointerup", "touchend", "click", "keydown"].forEach(function (name) {
        document.addEventListener(name, resume, true);
    });
    tell();
});
#endif

// The device search of InitInBackground.
// An SDL thread rather than a std::thread: SDL frees its per-thread error text when its own
// threads end, and the device search sets errors.
struct Search {
    SDL_Thread* thread = nullptr;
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
#ifdef __EMSCRIPTEN__
    WatchBrowserAudio();
#endif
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
    s.thread = SDL_CreateThread(
        [](void* data) {
            auto* search = static_cast<Search*>(data);
            search->opened = OpenDevice();
            search->done = true;
            return 0;
        },
        "zibbo-audio-open", &s);
    if (!s.thread) { // no thread: open it here, as Init does
        Log::Warning(std::string("audio: no thread to open the device on: ") + SDL_GetError());
        s.opened = OpenDevice();
        s.done = true;
    }
}

namespace {
void JoinSearch(Search& s) {
    if (s.thread) SDL_WaitThread(s.thread, nullptr);
    s.thread = nullptr;
}
} // namespace

void Audio::Poll(bool wait) {
    Search& s = Pending();
    if (!s.late || (!wait && !s.done)) return;
    JoinSearch(s);
    if (s.late) s.late->Attach(std::move(s.opened));
    s.late = nullptr;
    s.opened.reset();
}

AudioBackend& Audio::Backend() {
    return *Current();
}

void Audio::Shutdown() {
    Search& s = Pending();
    JoinSearch(s);
    s.late = nullptr;
    Current() = std::make_unique<AudioBackendSilent>(); // closes the mixer
    s.opened.reset();
    if (g_ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_ownsSubsystem = false;
}

void Audio::Install(std::unique_ptr<AudioBackend> backend) {
    Search& s = Pending();
    JoinSearch(s);
    s.late = nullptr;
    s.opened.reset();
    Current() = backend ? std::move(backend) : std::make_unique<AudioBackendSilent>();
}

} // namespace engine

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void zibbo_web_audio_state(int state) {
    static constexpr const char* kNames[] = {"suspended", "running", "closed", "other"};
    engine::Trace::Emit("audio_state", {{"state", kNames[state >= 0 && state <= 3 ? state : 3]}});
}
#endif
