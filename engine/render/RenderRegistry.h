#pragma once
// What the renderer draws, for one App: its enabled sprite renderers and cameras, each in the
// order they were enabled, and the counter that orders sprite renderers by creation. Owned by
// the App (App::Get), so every App starts with none; components cache it when they are made.
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class SpriteRenderer;

struct RenderRegistry {
    std::vector<SpriteRenderer*> sprites;
    std::vector<Camera*> cameras;
    std::uint64_t spritesMade = 0;
};

} // namespace engine
