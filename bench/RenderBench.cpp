// Cost of drawing one frame at 640 x 1136 with SDL's software renderer (headless --render) with
// 25, 100 and 400 piece-sized sprites on screen, and of the None backend for comparison.
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace engine;

// A piece-like picture: 200 x 200 px (one world unit at our art's density), rounded corners.
SpritePtr PieceSprite() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            // dx and dy measure how far a pixel lies inside a corner zone, and are 0 between 30
            // and 169. Pixel (0, 0) gives 30 and 30, so 1800 > 900 leaves it clear; (0, 100) gives
            // 30 and 0, so 900 is still inside.
            int dx = std::max({0, 30 - x, x - 169}), dy = std::max({0, 30 - y, y - 169});
            bool inside = dx * dx + dy * dy <= 900;
            // The pitch counts bytes per row, padding included, so a quarter of it is the row step
            // in 32-bit pixels.
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = inside ? 0xfff586adu : 0u;
        }
    SpritePtr sprite = SpriteLibrary::Make("bench_piece", s, 200);
    SDL_FreeSurface(s);
    return sprite;
}

// Locals die in reverse order, so the sprite handle and the renderer go before the app declared
// above them.
void DrawFrame(benchmark::State& state, RendererKind kind) {
    Log::SetQuiet(true);
    App app;
    Screen::SetResolution(640, 1136, false);
    auto renderer = Renderer::Create(kind, 640, 1136);
    GameObject::Create("Main Camera").AddComponent<Camera>();
    SpritePtr piece = PieceSprite();
    // The fixed seed gives the same layout on each run, and braces evaluate x before y, so
    // reordering these draws changes the scene.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-2.8f, 2.8f), y(-5.2f, 5.2f), turn(-30, 30);
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = GameObject::Create("piece");
        o.GetTransform().SetPosition({x(random), y(random)});
        o.GetTransform().SetLocalRotation(turn(random));
        o.AddComponent<SpriteRenderer>().SetSprite(piece);
    }
    // Building the scene stays outside the loop, so only Render is timed.
    for (auto _ : state)
        renderer->Render();
    // Read after the loop, this is the last frame's count.
    state.counters["drawn"] = renderer->LastFrame().sprites;
}

void BM_RenderSoftware(benchmark::State& state) {
    DrawFrame(state, RendererKind::Software);
}
void BM_RenderNone(benchmark::State& state) {
    DrawFrame(state, RendererKind::None);
}

} // namespace

BENCHMARK(BM_RenderSoftware)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderNone)->Arg(400)->Unit(benchmark::kMicrosecond);
