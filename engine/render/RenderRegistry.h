#pragma once
// What the renderer draws, for one App: its enabled sprite renderers and cameras, each in the
// order they were enabled, the counter that orders sprite renderers by creation, and the layer
// drawn over the world and under the overlay sprites (the UI's canvases: the UI layer puts its
// drawing here, so the renderer needs nothing of it). Owned by the App (App::Get), so every App
// starts with none; components cache it when they are made.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Camera;
class QuadBatch;
class SpriteRenderer;

struct RenderRegistry {
    using Layer = std::function<void(QuadBatch& batch, int width, int height)>;

    std::vector<SpriteRenderer*> sprites;
    std::vector<Camera*> cameras;
    std::uint64_t spritesMade = 0;
    Layer interfaceLayer; // empty: nothing between the world and the overlay
};

} // namespace engine
