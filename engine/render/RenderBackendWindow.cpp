#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <string>

namespace engine {
namespace {

// Frames are drawn into a target texture of the render resolution and then copied, scaled and
// letterboxed, to the window: screenshots are at the render resolution whatever the window's
// size. Devices without target textures draw straight to the window (logical size).
class RenderBackendWindow final : public RenderBackend {
public:
    explicit RenderBackendWindow(std::unique_ptr<Window> window) : m_window(std::move(window)) {}
    ~RenderBackendWindow() override {
        if (m_frame) SDL_DestroyTexture(m_frame);
    }

    SDL_Renderer* Device() const override { return m_window->SdlRenderer(); }
    Window* GetWindow() const override { return m_window.get(); }

    void Resize(int width, int height) override {
        SDL_Renderer* device = Device();
        SDL_SetRenderTarget(device, nullptr);
        if (m_frame) SDL_DestroyTexture(m_frame);
        m_window->SetRenderSize(width, height);
        m_frame =
            SDL_CreateTexture(device, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
        if (m_frame)
            SDL_SetTextureScaleMode(m_frame, SDL_ScaleModeLinear);
        else
            Log::Warning(std::string("drawing straight to the window (no frame texture): ") + SDL_GetError());
    }

    void BeginFrame(Color bg, QuadBatch& batch) override {
        SDL_Renderer* device = Device();
        if (m_frame) SDL_SetRenderTarget(device, m_frame);
        auto channel = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
        SDL_SetRenderDrawColor(device, channel(bg.r), channel(bg.g), channel(bg.b), 255);
        SDL_RenderClear(device);
        SDL_SetRenderDrawBlendMode(device, SDL_BLENDMODE_BLEND); // plain quads blend like pictures
        batch.Begin(device);
    }

    void Present() override {
        SDL_Renderer* device = Device();
        if (m_frame) {
            SDL_SetRenderTarget(device, nullptr);
            SDL_SetRenderDrawColor(device, 0, 0, 0, 255);
            SDL_RenderClear(device); // the letterbox bars
            SDL_RenderCopy(device, m_frame, nullptr, nullptr);
        }
        SDL_RenderPresent(device);
    }

    FramePixels ReadPixels() const override {
        FramePixels out;
        SDL_Renderer* device = Device();
        SDL_Texture* before = SDL_GetRenderTarget(device);
        if (m_frame) SDL_SetRenderTarget(device, m_frame);
        SDL_Rect viewport;
        SDL_RenderGetViewport(device, &viewport);
        out.width = viewport.w;
        out.height = viewport.h;
        out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
        if (SDL_RenderReadPixels(device, nullptr, SDL_PIXELFORMAT_ARGB8888, out.argb.data(), out.width * 4) !=
            0) {
            Log::Error(std::string("cannot read the frame back: ") + SDL_GetError());
            out = {};
        }
        if (m_frame) SDL_SetRenderTarget(device, before);
        return out;
    }

    std::shared_ptr<Texture> Upload(SDL_Surface* surface, std::weak_ptr<void> device) override {
        SDL_Texture* texture = SDL_CreateTextureFromSurface(Device(), surface);
        if (!texture) {
            Log::Error(std::string("cannot upload a picture: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear); // our 2x art is drawn smaller
        return std::make_shared<Texture>(texture, surface->w, surface->h, std::move(device));
    }

private:
    std::unique_ptr<Window> m_window;
    SDL_Texture* m_frame = nullptr;
};

} // namespace

std::unique_ptr<RenderBackend> RenderBackend::CreateDesktop(const std::string& title, int width, int height) {
    auto window = Window::Open(title, width, height);
    if (!window) return nullptr;
    return std::make_unique<RenderBackendWindow>(std::move(window));
}

} // namespace engine
