#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <string>
#include <string_view>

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

// A window whose renderer has no GPU behind it (OpenGL on llvmpipe under Xvfb, SDL's software
// renderer): every textured triangle and every layer of overdraw costs CPU there, on several
// threads, ten times what the frame is worth. Such a window gets the frame drawn by our own
// rasteriser (as headless --render draws it) and shows it as one picture: one texture upload
// and one copy per frame, the least any window can do.
class RenderBackendWindowRaster final : public RenderBackend {
public:
    explicit RenderBackendWindowRaster(std::unique_ptr<Window> window)
        : m_window(std::move(window)), m_format(FrameFormat(m_window->SdlRenderer())),
          m_shownFormat(ShownFormat(m_format, *m_window)), m_raster(RenderBackend::CreateSoftware(m_format)) {}
    ~RenderBackendWindowRaster() override {
        if (m_shown) SDL_DestroyTexture(m_shown);
    }

    Window* GetWindow() const override { return m_window.get(); }
    SDL_Surface* CpuFrame() const override { return m_raster->CpuFrame(); }

    void Resize(int width, int height) override {
        m_window->SetRenderSize(width, height);
        m_raster->Resize(width, height);
        if (m_shown) SDL_DestroyTexture(m_shown);
        m_shown =
            SDL_CreateTexture(m_window->SdlRenderer(), m_shownFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
        m_scaleMode = -1;
        if (m_shown)
            // The frame is opaque (cleared to the camera's colour, then drawn over): copied, not
            // blended, which spares the CPU renderer reading the window back for every pixel.
            SDL_SetTextureBlendMode(m_shown, SDL_BLENDMODE_NONE);
        else
            Log::Error(std::string("cannot make the window's frame texture: ") + SDL_GetError());
    }

    void BeginFrame(Color bg, QuadBatch& batch) override { m_raster->BeginFrame(bg, batch); }

    void Present() override {
        SDL_Renderer* device = m_window->SdlRenderer();
        SDL_Surface* frame = m_raster->CpuFrame();
        // Shown pixel for pixel (the window at the frame's size), the frame needs no filtering
        // and covers the whole window: no letterbox bars to clear.
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(device, &outW, &outH);
        const bool exact = frame && outW == frame->w && outH == frame->h;
        if (m_shown && frame) {
            SDL_UpdateTexture(m_shown, nullptr, frame->pixels, frame->pitch);
            const int mode = exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
            if (mode != m_scaleMode) SDL_SetTextureScaleMode(m_shown, static_cast<SDL_ScaleMode>(mode));
            m_scaleMode = mode;
        }
        if (!exact || !m_shown) {
            SDL_SetRenderDrawColor(device, 0, 0, 0, 255);
            SDL_RenderClear(device); // the letterbox bars
        }
        if (m_shown) SDL_RenderCopy(device, m_shown, nullptr, nullptr);
        SDL_RenderPresent(device);
    }

    FramePixels ReadPixels() const override { return m_raster->ReadPixels(); }
    std::shared_ptr<Texture> Upload(SDL_Surface* surface, std::weak_ptr<void> device) override {
        return m_raster->Upload(surface, std::move(device));
    }

private:
    // The frame's pixels in the form the window's renderer keeps its textures, so each frame's
    // upload is a copy, not a conversion: Mesa stores SDL's GL textures (GL_RGBA8) as R, G, B, A
    // bytes (ABGR8888) and swizzled every ARGB8888 frame on upload; SDL's own renderer keeps
    // ARGB8888.
    static std::uint32_t FrameFormat(SDL_Renderer* device) {
        SDL_RendererInfo info;
        const bool gl = SDL_GetRendererInfo(device, &info) == 0 && info.name &&
                        std::string_view(info.name).substr(0, 6) == "opengl";
        if (gl) return SDL_PIXELFORMAT_ABGR8888;
        return SDL_PIXELFORMAT_ARGB8888;
    }
    // The texture the frame is shown through. An opaque ARGB8888 frame is the same bytes as an
    // RGB888 one (the top byte unused): where the window's own image is RGB888 (SDL's software
    // renderer on a 24-bit X screen), so is the texture, and the copy into the window is a plain
    // copy instead of a per-pixel conversion.
    static std::uint32_t ShownFormat(std::uint32_t frameFormat, const Window& window) {
        if (frameFormat == SDL_PIXELFORMAT_ARGB8888 &&
            SDL_GetWindowPixelFormat(window.SdlWindow()) == SDL_PIXELFORMAT_RGB888)
            return SDL_PIXELFORMAT_RGB888;
        return frameFormat;
    }

    std::unique_ptr<Window> m_window;
    std::uint32_t m_format;      // the frame's and the pictures' pixels
    std::uint32_t m_shownFormat; // the window texture's
    std::unique_ptr<RenderBackend> m_raster;
    SDL_Texture* m_shown = nullptr;
    int m_scaleMode = -1; // the SDL_ScaleMode set on m_shown, -1 before the first frame
};

} // namespace

std::unique_ptr<RenderBackend> RenderBackend::CreateDesktop(const std::string& title, int width, int height) {
    auto window = Window::Open(title, width, height);
    if (!window) return nullptr;
    if (window->DrawsOnCpu()) {
        Log::Info("no GPU behind the window: frames are drawn by the game's own rasteriser");
        return std::make_unique<RenderBackendWindowRaster>(std::move(window));
    }
    return std::make_unique<RenderBackendWindow>(std::move(window));
}

} // namespace engine
