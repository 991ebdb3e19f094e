#pragma once
// A picture ready to draw, shared through shared_ptr: an SDL_Texture on the window's device, or
// CPU pixels (ARGB8888) for the headless Software backend. A texture belongs to the Renderer that
// made it: once that renderer is gone it is dead (Alive() false) and draws nothing.
// Main thread only.
#include "engine/render/SurfacePtr.h"

#include <memory>

struct SDL_Texture;

namespace engine {

class Texture {
public:
    // Takes ownership of `texture`, made on the device that `device` keeps alive.
    Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> device);
    // CPU pixels (ARGB8888), owned.
    Texture(SurfacePtr pixels, std::weak_ptr<void> device);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // Uploads `surface` (not taken) to the current Renderer. Null when nothing draws (no
    // Renderer, or the None backend) or the upload fails (logged).
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface);

    bool Alive() const { return !m_device.expired(); }
    // The device texture (null for CPU pixels or when dead).
    SDL_Texture* Get() const { return Alive() ? m_texture : nullptr; }
    // The CPU pixels (null for a device texture or when dead).
    const SDL_Surface* Pixels() const { return Alive() ? m_pixels.get() : nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    SDL_Texture* m_texture = nullptr;
    SurfacePtr m_pixels;
    int m_width;
    int m_height;
    std::weak_ptr<void> m_device;
};

} // namespace engine
