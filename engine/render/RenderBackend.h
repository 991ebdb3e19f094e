#pragma once
// Where frames are drawn and shown, chosen at start-up. The Renderer decides what is drawn; the
// backend owns the frame (the render resolution), the pictures' form and the presenting.
#include "engine/math/Color.h"
#include "engine/render/Texture.h"

#include <SDL_pixels.h>

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class QuadBatch;
class Window;
struct FramePixels;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // The frame is `width` x `height` from now on.
    virtual void Resize(int width, int height) = 0;
    // Clears the frame to `background` and points `batch` at it.
    virtual void BeginFrame(Color background, QuadBatch& batch) = 0;
    // Shows the finished frame (the window), or nothing.
    virtual void Present() {}
    virtual FramePixels ReadPixels() const = 0;
    // The picture in the form this backend draws; null (logged) when that fails.
    virtual std::shared_ptr<Texture> Upload(SDL_Surface* surface, std::weak_ptr<void> device) = 0;
    virtual Window* GetWindow() const { return nullptr; }
    virtual SDL_Renderer* Device() const { return nullptr; }
    // The frame's pixels where this backend draws on the CPU (null otherwise).
    virtual SDL_Surface* CpuFrame() const { return nullptr; }

    // Headless: frames drawn on the CPU into a surface of our own; needs no video driver. The
    // frame and the pictures are ARGB8888, or ABGR8888 where that is what the frame is shown as
    // (ReadPixels gives ARGB8888 either way).
    static std::unique_ptr<RenderBackend> CreateSoftware(std::uint32_t pixelFormat = SDL_PIXELFORMAT_ARGB8888);
    // Desktop: a real window scaled to fit the desktop. Null (logged) when none can be opened.
    static std::unique_ptr<RenderBackend> CreateDesktop(const std::string& title, int width, int height);
};

} // namespace engine
