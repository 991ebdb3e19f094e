#include "engine/platform/Window.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {
namespace {

// The largest scale in steps of 0.05 (at most 1) at which the window fits the desktop with room
// for the panels and the title bar.
float FitScale(int width, int height) {
    SDL_Rect usable{0, 0, 1920, 1080};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
    }
    float s = std::min({1.0f, (usable.w - 40.0f) / static_cast<float>(width),
                        (usable.h - 80.0f) / static_cast<float>(height)});
    return std::max(0.1f, std::floor(s * 20.0f + 1e-4f) / 20.0f);
}

// True when `renderer` is OpenGL on a CPU rasteriser (llvmpipe, softpipe: no GPU, e.g. under Xvfb).
bool GlOnCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return false;
    if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
    // The GL renderer's context is current on this thread once the renderer exists.
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    const std::string_view gl(reinterpret_cast<const char*>(name));
    for (std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (gl.find(cpu) != std::string_view::npos) return true;
    return false;
}

SDL_Renderer* MakeRenderer(SDL_Window* window) {
    const Uint32 attempts[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC, SDL_RENDERER_ACCELERATED,
                               SDL_RENDERER_SOFTWARE};
    for (Uint32 flags : attempts) {
        SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
        if (!r) continue;
#ifndef __EMSCRIPTEN__
        // OpenGL without a GPU (llvmpipe under Xvfb) spends ~6 ms of CPU a frame on a dozen
        // threads for one full-window copy; SDL's own renderer shows the game's finished frame
        // with one copy into the window's shared X image, about a tenth of that. Its window
        // framebuffer must stay that image (by default SDL puts it on OpenGL again). Where it
        // cannot (no such framebuffer, as on Wayland) the OpenGL renderer stays.
        if (GlOnCpu(r)) {
            SDL_DestroyRenderer(r);
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return software;
            r = SDL_CreateRenderer(window, -1, flags);
            if (!r) continue;
        }
#endif
        return r;
    }
    return nullptr;
}

int g_onScreen = 0; // windows of a real display that are open

} // namespace

bool Window::OnScreen() {
    return g_onScreen > 0;
}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("no video: ") + SDL_GetError());
        return nullptr;
    }
    // A click on the window while another one has the focus still counts as a tap.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    float scale = FitScale(width, height);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(std::lround(width * scale)),
                         static_cast<int>(std::lround(height * scale)), SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window ? MakeRenderer(window) : nullptr;
    if (!renderer) {
        Log::Error(std::string("cannot open the window: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    auto result = std::make_unique<Window>(Key{}, window, renderer);
    result->SetRenderSize(width, height);
    if (!result->Accelerated()) Log::Info("no accelerated renderer: drawing with SDL's software renderer");
    return result;
}

Window::Window(Key, SDL_Window* window, SDL_Renderer* renderer) : m_window(window), m_renderer(renderer) {
    const char* driver = SDL_GetCurrentVideoDriver();
    m_onScreen = !driver || std::string_view(driver) != "dummy";
    if (m_onScreen) ++g_onScreen;
#ifdef __EMSCRIPTEN__
    // A hidden page is the game going to the background. The browser stops the page's frames
    // while it is hidden, so the pause is told at once, from the browser's event, not from the
    // next frame's events.
    emscripten_set_visibilitychange_callback(
        this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
            static_cast<Window*>(self)->SetPaused(e->hidden != 0);
            return EM_FALSE;
        });
#endif
}

Window::~Window() {
    if (m_onScreen) --g_onScreen;
#ifdef __EMSCRIPTEN__
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
#endif
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::DrawsOnCpu() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(m_renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
    return GlOnCpu(m_renderer);
}

bool Window::Accelerated() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
}

void Window::SetRenderSize(int width, int height) {
    if (width == m_renderW && height == m_renderH) return;
    m_renderW = width;
    m_renderH = height;
    SDL_RenderSetLogicalSize(m_renderer, width, height);
    m_scale = FitScale(width, height);
    SDL_SetWindowSize(m_window, static_cast<int>(std::lround(width * m_scale)),
                      static_cast<int>(std::lround(height * m_scale)));
}

void Window::BeforeFrame() {
    Input::BeginFrame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (m_observer) m_observer(event);
        HandleEvent(event);
    }
}

int Window::FreeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = (id == 0 && m_mouseDown);
        for (const auto& [sdl, mine] : m_fingers)
            used = used || mine == id;
        if (!used) return id;
    }
}

void Window::SetPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    if (App::Exists()) App::Current().SetApplicationPaused(paused);
}

void Window::HandleEvent(const SDL_Event& e) {
    // SDL's renderer has already turned mouse positions into logical (render) pixels and finger
    // positions into fractions of the logical view.
    auto mouse = [this](int x, int y) {
        return Vector2{static_cast<float>(std::clamp(x, 0, m_renderW - 1)),
                       static_cast<float>(std::clamp(y, 0, m_renderH - 1))};
    };
    auto finger = [this](const SDL_TouchFingerEvent& t) {
        return Vector2{std::clamp(t.x, 0.0f, 1.0f) * m_renderW, std::clamp(t.y, 0.0f, 1.0f) * m_renderH};
    };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || m_mouseDown) break;
        m_mouseDown = true;
        Input::TouchDown(0, mouse(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
            Input::TouchMove(0, mouse(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID || !m_mouseDown) break;
        m_mouseDown = false;
        Input::TouchUp(0, mouse(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN: {
        int id = FreeFingerId();
        m_fingers[e.tfinger.fingerId] = id;
        Input::TouchDown(id, finger(e.tfinger));
        break;
    }
    case SDL_FINGERMOTION:
        if (auto it = m_fingers.find(e.tfinger.fingerId); it != m_fingers.end())
            Input::TouchMove(it->second, finger(e.tfinger));
        break;
    case SDL_FINGERUP:
        if (auto it = m_fingers.find(e.tfinger.fingerId); it != m_fingers.end()) {
            Input::TouchUp(it->second, finger(e.tfinger));
            m_fingers.erase(it);
        }
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                              e.key.keysym.sym == SDLK_AC_BACK))
            Input::PressBack();
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
            Input::PressConfirm();
        break;
    case SDL_QUIT:
        if (App::Exists()) App::Current().Quit();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            if (App::Exists()) App::Current().Quit();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            SetPaused(false);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

} // namespace engine
