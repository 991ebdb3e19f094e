#pragma once
// Helpers shared by the render and UI tests: a headless App with the software renderer, pictures
// made on the fly, a temporary asset folder, and touches fed the way the window's pump feeds them.
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace testkit {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

// A folder of its own under the system temp folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("zibbo-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// A width x height picture: `paint(x, y)` gives each pixel as 0xAARRGGBB.
inline SurfacePtr Picture(int width, int height, const std::function<std::uint32_t(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x] =
                paint(x, y);
    return SurfacePtr(s);
}

inline SurfacePtr Solid(int width, int height, std::uint32_t argb) {
    return Picture(width, height, [argb](int, int) { return argb; });
}

constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff;

// The colour of a pixel without its alpha, 0xRRGGBB.
inline std::uint32_t Rgb(const FramePixels& p, int x, int y) {
    return p.At(x, y) & 0xffffff;
}
template <class X, class Y> std::uint32_t Rgb(const FramePixels& p, X x, Y y) {
    return Rgb(p, static_cast<int>(x), static_cast<int>(y));
}

// An App at 640 x 1136 with a renderer of `kind` (registered as its system), a camera at the origin
// (size 5.68, grey background) and the sprite cache emptied.
class Stage {
public:
    explicit Stage(RendererKind kind = RendererKind::Software, int width = 640, int height = 1136) {
        Log::SetQuiet(true);
        Trace::Reset();
        Screen::SetResolution(width, height, false);
        renderer = Renderer::Create(kind, width, height);
        app.AddSystem(*renderer);
        SpriteLibrary::Clear();
        auto& cam = GameObject::Create("Main Camera");
        camera = &cam.AddComponent<Camera>();
        camera->SetBackgroundColor(kBackground);
    }
    ~Stage() {
        renderer.reset();
        Trace::Reset();
    }

    // A sprite object made from a picture of ppu 200 (our art's density).
    SpriteRenderer& Spawn(const std::string& name, SDL_Surface* picture, Vector3 position,
                          Vector2 pivot = {0.5f, 0.5f}) {
        auto& o = GameObject::Create(name);
        o.GetTransform().SetPosition(position);
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.SetSprite(SpriteLibrary::Make(name, picture, 200, pivot));
        return sr;
    }

    FramePixels Draw() {
        app.Frame(kDt);
        return renderer->ReadPixels();
    }

    static constexpr Color kBackground{0.5f, 0.5f, 0.5f, 1}; // 0x808080 on screen
    static constexpr std::uint32_t kBackgroundRgb = 0x808080;

    App app;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;
};

// Feeds Input at the start of each frame as the window's pump does; register it before the UI.
class TouchFeed : public System {
public:
    void Down(int finger, Vector2 p) {
        m_queue.push_back([=] { Input::TouchDown(finger, p); });
    }
    void Move(int finger, Vector2 p) {
        m_queue.push_back([=] { Input::TouchMove(finger, p); });
    }
    void Up(int finger, Vector2 p) {
        m_queue.push_back([=] { Input::TouchUp(finger, p); });
    }
    void BeforeFrame() override {
        Input::BeginFrame();
        for (auto& step : m_queue)
            step();
        m_queue.clear();
    }

private:
    std::vector<std::function<void()>> m_queue;
};

} // namespace testkit
