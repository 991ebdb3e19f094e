/*
 * Holds a picture as a device texture or as CPU pixels, and destroys the device texture only while
 * its device handle is still live.
 */
#include "engine/render/Texture.h"

#include "engine/render/Renderer.h"

#include <SDL.h>

namespace engine {

Texture::Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> device)
    : m_texture(texture), m_width(width), m_height(height), m_device(std::move(device)) {}

// m_pixels is declared before the sizes, so they read the member already filled; null pixels give
// 0 by 0.
Texture::Texture(SurfacePtr pixels, std::weak_ptr<void> device)
    : m_pixels(std::move(pixels)), m_width(m_pixels ? m_pixels->w : 0), m_height(m_pixels ? m_pixels->h : 0),
      m_device(std::move(device)) {}

Texture::~Texture() {
    // A renderer that is gone took its device textures with it.
    if (m_texture && Alive()) SDL_DestroyTexture(m_texture);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface) {
    Renderer* renderer = Renderer::Current();
    if (!surface || !renderer || !renderer->Draws()) return nullptr;
    return renderer->Upload(surface);
}

} // namespace engine
