/*
 * Keeps the frame in main memory: the batch is given the surface as its target and rasterises
 * straight into it, and the result is read back as tightly packed rows. One pixel format, fixed at
 * construction, is used for both the frame and the uploaded pictures, so quads are drawn without
 * converting between layouts. Resize has to come before the first BeginFrame, because no surface
 * exists until then.
 */
#include "engine/core/Log.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace engine {
namespace {

// Frames drawn by SoftwareRaster into a surface of the render resolution: no video driver, no
// SDL renderer, and several times faster than SDL's software blitters for rotated, tinted quads.
class RenderBackendSoftware final : public RenderBackend {
public:
    explicit RenderBackendSoftware(std::uint32_t format) : m_format(format) {}

    void Resize(int width, int height) override {
        m_frame.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, m_format));
        if (!m_frame) Log::Error(std::string("no memory for the frame: ") + SDL_GetError());
    }

    void BeginFrame(Color bg, QuadBatch& batch) override {
        if (!m_frame) return;
        // Adding 0.5 before the cast rounds to the nearest step instead of down: 0.5 gives 127.5 +
        // 0.5 = 128, and 1 gives 255.5, cut to 255.
        auto channel = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
        SDL_FillRect(m_frame.get(), nullptr,
                     SDL_MapRGBA(m_frame->format, channel(bg.r), channel(bg.g), channel(bg.b), 255));
        batch.Begin(m_frame.get());
    }

    SDL_Surface* CpuFrame() const override { return m_frame.get(); }

    FramePixels ReadPixels() const override {
        FramePixels out;
        if (!m_frame) return out;
        out.width = m_frame->w;
        out.height = m_frame->h;
        out.argb.resize(static_cast<std::size_t>(out.width) * out.height);
        if (m_format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_ConvertPixels(out.width, out.height, m_format, m_frame->pixels, m_frame->pitch,
                              SDL_PIXELFORMAT_ARGB8888, out.argb.data(), out.width * 4);
            return out;
        }
        for (int y = 0; y < out.height; ++y) {
            // Rows are found through the pitch, which is in bytes and may exceed width * 4, while
            // the output has no padding; a single block copy could skew the picture.
            auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(m_frame->pixels) + y * m_frame->pitch);
            std::copy_n(row, out.width, out.argb.data() + static_cast<std::size_t>(y) * out.width);
        }
        return out;
    }

    std::shared_ptr<Texture> Upload(SDL_Surface* surface, std::weak_ptr<void> device) override {
        // The conversion makes a new surface, so the caller's one is left unchanged and stays the
        // caller's to free.
        SurfacePtr pixels(SDL_ConvertSurfaceFormat(surface, m_format, 0));
        if (!pixels) {
            Log::Error(std::string("cannot convert a picture: ") + SDL_GetError());
            return nullptr;
        }
        return std::make_shared<Texture>(std::move(pixels), std::move(device));
    }

private:
    std::uint32_t m_format;
    SurfacePtr m_frame;
};

} // namespace

std::unique_ptr<RenderBackend> RenderBackend::CreateSoftware(std::uint32_t pixelFormat) {
    // Anything but ABGR8888 becomes ARGB8888, so ReadPixels has just these two layouts to handle.
    if (pixelFormat != SDL_PIXELFORMAT_ABGR8888) pixelFormat = SDL_PIXELFORMAT_ARGB8888;
    return std::make_unique<RenderBackendSoftware>(pixelFormat);
}

} // namespace engine
