/*
 * Turns quads into drawing work for one of two targets, picked by which Begin ran last. For a
 * device, quads gather as vertices and indices until the texture changes or Flush is called; for a
 * surface, each is rasterised as it is added and the buffers stay empty. A frame runs Begin, then
 * Add in back-to-front order, then Flush, since the next Begin drops whatever is still waiting.
 */
#include "engine/render/QuadBatch.h"

#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

QuadBatch::Corners QuadBatch::Map(const Affine2& m, float x0, float y0, float x1, float y1) {
    auto at = [&](float x, float y) {
        return SDL_FPoint{m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
    };
    return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
}

// The comparisons are strict, so a quad that only shares an edge with the screen does not count:
// one spanning x -10..0 has maxX 0 and is rejected.
bool QuadBatch::Touches(const Corners& c, float width, float height) {
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return maxX > 0 && minX < width && maxY > 0 && minY < height;
}

void QuadBatch::Begin(SDL_Renderer* device) {
    m_device = device;
    m_frame = nullptr;
    m_texture = nullptr;
    m_vertices.clear();
    m_indices.clear();
    m_drawCalls = 0;
}

void QuadBatch::Begin(SDL_Surface* frame) {
    // Must come first: the device overload also nulls m_frame, so a frame set before it would be
    // lost.
    Begin(static_cast<SDL_Renderer*>(nullptr));
    m_frame = frame;
}

void QuadBatch::Add(const Texture* picture, const Corners& c, UvRect uv, SDL_Color color) {
    if (picture && !picture->Alive()) return;
    if (m_frame) {
        const SDL_Surface* pixels = picture ? picture->Pixels() : nullptr;
        if (picture && !pixels) return;
        SoftwareRaster::Quad(m_frame, pixels, c, uv, color);
        ++m_drawCalls;
        return;
    }
    SDL_Texture* texture = picture ? picture->Get() : nullptr;
    if (picture && !texture) return;
    if (texture != m_texture) {
        // Flush draws with m_texture, so the waiting quads have to go out before the switch.
        Flush();
        m_texture = texture;
    }
    // Read after the possible Flush, which restarts the numbering at 0. With 4 vertices waiting,
    // the new quad gets indices 4, 5, 6, 4, 6, 7.
    int base = static_cast<int>(m_vertices.size());
    const SDL_Vertex v[4] = {{c[0], color, {uv.u0, uv.v1}},
                             {c[1], color, {uv.u1, uv.v1}},
                             {c[2], color, {uv.u1, uv.v0}},
                             {c[3], color, {uv.u0, uv.v0}}};
    // SDL's software renderer copies two triangles that form an upright rectangle as a rect blit,
    // which cannot turn a picture by a quarter: give such quads unshared corners, so they are
    // drawn as triangles.
    bool quarterTurn = c[0].x == c[1].x && c[1].y == c[2].y;
    if (quarterTurn) {
        for (int i : {0, 1, 2, 0, 2, 3}) {
            m_indices.push_back(static_cast<int>(m_vertices.size()));
            m_vertices.push_back(v[i]);
        }
        return;
    }
    for (const SDL_Vertex& vertex : v)
        m_vertices.push_back(vertex);
    for (int i : {0, 1, 2, 0, 2, 3})
        m_indices.push_back(base + i);
}

void QuadBatch::Flush() {
    if (m_vertices.empty() || !m_device) return;
    SDL_RenderGeometry(m_device, m_texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       m_indices.data(), static_cast<int>(m_indices.size()));
    ++m_drawCalls;
    m_vertices.clear();
    m_indices.clear();
}

} // namespace engine
