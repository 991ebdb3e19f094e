#pragma once
// Where quads are drawn: onto the window's SDL device, where runs sharing a texture go out as one
// SDL_RenderGeometry call, or onto a CPU frame (Software backend), drawn at once. Buffers are
// reused from frame to frame, so steady drawing allocates nothing.
#include "engine/core/Transform.h"

#include <SDL_render.h>

#include <array>
#include <vector>

namespace engine {

class Texture;

// Texture coordinates of a quad: u0,v0 is the top-left of the picture, u1,v1 the bottom-right.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class QuadBatch {
public:
    // Corners in screen pixels, in the order bottom-left, bottom-right, top-right, top-left of
    // the picture as it stands upright.
    using Corners = std::array<SDL_FPoint, 4>;

    // The corners of the local rectangle x0..x1 (left to right) by y0..y1 (bottom to top) mapped
    // through `toScreen`.
    static Corners Map(const Affine2& toScreen, float x0, float y0, float x1, float y1);
    // True when the quad's bounding box touches the screen rectangle 0..width by 0..height.
    static bool Touches(const Corners& c, float width, float height);

    void Begin(SDL_Renderer* device);
    void Begin(SDL_Surface* frame);
    // A null texture draws a plain quad of `color`; a dead one draws nothing.
    void Add(const Texture* texture, const Corners& corners, UvRect uv, SDL_Color color);
    void Flush();
    int DrawCalls() const { return m_drawCalls; }

private:
    SDL_Renderer* m_device = nullptr;
    SDL_Surface* m_frame = nullptr;
    SDL_Texture* m_texture = nullptr;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    int m_drawCalls = 0;
};

} // namespace engine
