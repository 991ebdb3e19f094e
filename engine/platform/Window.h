#pragma once
// The desktop window: an SDL window showing the render resolution scaled to fit the desktop
// (aspect kept, letterboxed when resized), its SDL renderer, and the event pump. As a System its
// BeforeFrame starts the input frame (Input::BeginFrame) and feeds the SDL events of the frame:
//   left mouse button = finger 0; touch screen fingers = the lowest free finger ids;
//   positions in render-resolution pixels, origin top-left;
//   Escape, Backspace, Android back = Input::PressBack();
//   closing the window = App::Quit(); losing focus or minimising = App::SetApplicationPaused(true),
//   getting it back = SetApplicationPaused(false) (only on real changes).
// Register it first among the systems. Main thread only.
#include "engine/core/App.h"

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Window : public System {
    struct Key {
        explicit Key() = default;
    };

public:
    // Opens the window for a render resolution of `width` x `height`; accelerated with vsync
    // when possible, else SDL's software renderer (also where OpenGL has no GPU behind it). Null
    // (logged) when no window can be opened.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height);
    // True while a window of a real display is open (not one of SDL's dummy video driver, as a
    // replay reads its events with): a player is there to see what the game opens.
    static bool OnScreen();

    Window(Key, SDL_Window* window, SDL_Renderer* renderer);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    SDL_Window* SdlWindow() const { return m_window; }
    SDL_Renderer* SdlRenderer() const { return m_renderer; }
    bool Accelerated() const;
    // True when the window's renderer draws on the CPU all the same: SDL's software renderer,
    // or OpenGL on a software rasteriser (llvmpipe, softpipe: no GPU, e.g. under Xvfb).
    bool DrawsOnCpu() const;
    // Window pixels per render pixel chosen to fit the desktop.
    float Scale() const { return m_scale; }

    // Shows a new render resolution: the logical size follows and the window is fitted again.
    void SetRenderSize(int width, int height);

    void BeforeFrame() override;
    // What the pump does with one event (public so tests can feed events of their own).
    void HandleEvent(const SDL_Event& event);
    // Sees every event of the pump just before the window acts on it (a recording of the run).
    void SetEventObserver(std::function<void(const SDL_Event&)> observer) { m_observer = std::move(observer); }

private:
    int FreeFingerId() const;
    void SetPaused(bool paused);

    SDL_Window* m_window;
    bool m_onScreen = false;
    SDL_Renderer* m_renderer;
    int m_renderW = 0, m_renderH = 0;
    float m_scale = 1;
    bool m_mouseDown = false;
    bool m_paused = false;
    std::map<SDL_FingerID, int> m_fingers;
    std::function<void(const SDL_Event&)> m_observer;
};

} // namespace engine
