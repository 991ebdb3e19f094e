/*
 * Composes each frame from the enabled sprites and leaves the pixels to a backend. Render sizes
 * and clears the frame, sorts the sprites into a world list and an overlay list, and sends both
 * through one shared batch with the interface layer between them. Screenshots are queued by path,
 * copied out of the finished frame, handed to a writer, and reported in the trace from a later
 * BeforeFrame or a flush. A drawing kind implies a backend, which is why the methods test Draws()
 * before they use one.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

Renderer* g_current = nullptr;
std::uint64_t g_generation = 1;

constexpr float kDefaultCameraSize = 5.68f;

std::uint8_t Channel(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
}

// World units to render pixels for a camera at `eye` showing 2 * size units of height.
Affine2 ViewMatrix(Vector3 eye, float size, int width, int height) {
    // With height 1136 and size 5.68 this is 1136 / 11.36 = 100 pixels per unit. For width 640 and
    // an eye at (1, 2) the shifts become 320 - 100 = 220 and 568 + 200 = 768, so the eye itself
    // lands on (320, 568), the centre. The scale of y is negative because world y grows upwards
    // and pixel rows downwards. A size of zero or less gives scale 0, which puts every point at
    // the centre and avoids the division.
    float ppu = size > 0 ? static_cast<float>(height) / (2.0f * size) : 0.0f;
    return {ppu, 0, 0, -ppu, width * 0.5f - eye.x * ppu, height * 0.5f + eye.y * ppu, 0};
}

// Creation order breaks ties because std::sort does not keep equal elements in place; without it,
// overlapping sprites of one sorting order could swap between frames.
bool DrawsBefore(const SpriteRenderer* a, const SpriteRenderer* b) {
    if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
    return a->CreationOrder() < b->CreationOrder();
}

} // namespace

std::unique_ptr<Renderer> Renderer::Create(RendererKind kind, int width, int height) {
    std::unique_ptr<RenderBackend> backend;
    if (kind == RendererKind::Window) {
        const App* app = App::CurrentOrNull();
        backend = RenderBackend::CreateDesktop(app ? app->Identity().title : std::string(), width, height);
        if (!backend) {
            Log::Error("no window could be opened; drawing off screen instead");
            // Changing kind is what carries out the fallback: the block below tests it again and
            // makes the software backend.
            kind = RendererKind::Software;
        }
    }
    if (kind == RendererKind::Software) {
        backend = RenderBackend::CreateSoftware();
        if (!backend) {
            Log::Error("no software renderer; drawing nothing");
            kind = RendererKind::None;
        }
    }
    // Off screen only the render resolution matters (the frame follows it from the first draw):
    // a huge emulated device must not cost a frame of its own size.
    if (kind == RendererKind::Software) width = Screen::Width(), height = Screen::Height();
    auto renderer = std::make_unique<Renderer>(kind, std::move(backend));
    if (renderer->Draws()) renderer->EnsureFrame(width, height);
    return renderer;
}

Renderer* Renderer::Current() {
    return g_current;
}
std::uint64_t Renderer::Generation() {
    return g_generation;
}

// m_kind is declared before m_backend and so is initialised first, while the backend parameter
// still holds its pointer. Swapping the two members would test a moved-from pointer and make every
// renderer None.
Renderer::Renderer(RendererKind kind, std::unique_ptr<RenderBackend> backend)
    : m_kind(backend ? kind : RendererKind::None), m_backend(std::move(backend)),
      m_device(std::make_shared<int>(0)) {
    assert(!g_current && "one Renderer at a time");
    g_current = this;
    ++g_generation;
}

Renderer::~Renderer() {
    // Comes first so that queued writes end and their events are emitted while the renderer is
    // still whole and current.
    FlushScreenshots();
    m_device.reset(); // textures made here stop touching the device from now on
    m_backend.reset();
    ++g_generation;
    if (g_current == this) g_current = nullptr;
}

SDL_Renderer* Renderer::SdlRenderer() const {
    return m_backend ? m_backend->Device() : nullptr;
}
Window* Renderer::GetWindow() const {
    return m_backend ? m_backend->GetWindow() : nullptr;
}

void Renderer::EnsureFrame(int width, int height) {
    // Resize builds a new frame, so it runs only on a change of size. Callers check Draws() first,
    // as m_backend is used here without a test.
    if (width == m_frameW && height == m_frameH) return;
    m_backend->Resize(width, height);
    m_frameW = width;
    m_frameH = height;
}

std::shared_ptr<Texture> Renderer::Upload(SDL_Surface* surface) {
    if (!Draws() || !surface) return nullptr;
    return m_backend->Upload(surface, m_device);
}

void Renderer::CollectSprites() {
    m_world.clear();
    m_overlay.clear();
    for (SpriteRenderer* sr : SpriteRenderer::EnabledRenderers()) {
        // Fully transparent sprites are left out here and do not count as culled.
        if (sr->GetColor().a <= 0) continue;
        (sr->Overlay() ? m_overlay : m_world).push_back(sr);
    }
    std::sort(m_world.begin(), m_world.end(), DrawsBefore);
    std::sort(m_overlay.begin(), m_overlay.end(), DrawsBefore);
}

void Renderer::DrawSprites(const std::vector<SpriteRenderer*>& list, const Affine2& view) {
    const float w = static_cast<float>(m_frameW), h = static_cast<float>(m_frameH);
    for (SpriteRenderer* sr : list) {
        const Sprite* sprite = sr->GetSprite().get();
        Vector2 size = sr->DrawSize();
        Vector2 pivot{0.5f, 0.5f};
        const Texture* texture = nullptr;
        UvRect uv;
        if (sprite) {
            texture = sprite->texture.get();
            if (!texture || !texture->Alive()) continue; // not loaded for this renderer
            pivot = sprite->pivot;
            // One side of zero or less is enough to replace both with the sprite's natural size. A
            // renderer without a sprite has no such fallback and is skipped below.
            if (size.x <= 0 || size.y <= 0) size = sprite->WorldSize();
            float tw = static_cast<float>(sprite->texture->Width()),
                  th = static_cast<float>(sprite->texture->Height());
            // Pixel rectangle to texture fractions: x 64 and width 32 in a 256 pixel wide texture
            // give u 0.25 to 0.375.
            uv = {sprite->x / tw, sprite->y / th, (sprite->x + sprite->width) / tw,
                  (sprite->y + sprite->height) / th};
        } else if (size.x <= 0 || size.y <= 0) {
            continue;
        }
        Affine2 m = view * sr->GetTransform().WorldMatrix();
        // Multiplied on the right, the mirror acts in local space, so the picture flips about its
        // pivot and keeps its position.
        if (sr->FlipX()) m = m * Affine2{-1, 0, 0, 1, 0, 0, 0};
        auto corners = QuadBatch::Map(m, -pivot.x * size.x, -pivot.y * size.y, (1 - pivot.x) * size.x,
                                      (1 - pivot.y) * size.y);
        if (!QuadBatch::Touches(corners, w, h)) {
            ++m_stats.culled;
            continue;
        }
        Color c = sr->GetColor();
        m_batch.Add(texture, corners, uv, {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)});
        ++m_stats.sprites;
    }
    // Reached for an empty list too, so quads the interface layer left waiting are sent by the
    // overlay pass even when there are no overlay sprites.
    m_batch.Flush();
}

void Renderer::Render() {
    if (!Draws()) return;
    EnsureFrame(Screen::Width(), Screen::Height());
    m_stats = {};
    // Without a camera the world is not drawn, but the interface and overlay still are, over
    // black, with the overlay seen from the origin at the default size.
    Camera* camera = Camera::Main();
    m_backend->BeginFrame(camera ? camera->BackgroundColor() : Color::Black(), m_batch);

    CollectSprites();
    Vector3 eye = camera ? camera->GetTransform().Position() : Vector3{};
    float size = camera ? camera->OrthographicSize() : kDefaultCameraSize;
    Affine2 view = ViewMatrix(eye, size, m_frameW, m_frameH);
    if (camera) {
        // The world shakes with the view offset; the overlay (the scene fade) stays put.
        Vector2 shake = camera->ViewOffset();
        DrawSprites(m_world, ViewMatrix(eye + Vector3{shake.x, shake.y, 0}, size, m_frameW, m_frameH));
    }
    if (const auto& interface = App::Current().Get<RenderRegistry>().interfaceLayer) interface(m_batch, m_frameW, m_frameH);
    DrawSprites(m_overlay, view);
    m_stats.drawCalls = m_batch.DrawCalls();

    // Taken before presenting, since SDL does not promise that a window's back buffer keeps its
    // contents afterwards.
    CaptureScreenshots();
    m_backend->Present();
}

void Renderer::RequestScreenshot(std::string path) {
    if (!Draws()) {
        if (!m_warnedNoScreenshot)
            Log::Warning("screenshots need a renderer that draws (--render); none is written");
        m_warnedNoScreenshot = true;
        return;
    }
    m_screenshotRequests.push_back(std::move(path));
}

void Renderer::CaptureScreenshots() {
    if (m_screenshotRequests.empty()) return;
    for (auto& path : m_screenshotRequests) {
        FramePixels pixels = ReadPixels();
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!surface) {
            Log::Error("no memory for the screenshot " + path);
            continue;
        }
        // Copied row by row because the surface's pitch is in bytes and may include padding, while
        // argb holds exactly width pixels per row.
        for (int y = 0; y < pixels.height; ++y)
            std::copy_n(pixels.argb.data() + static_cast<std::size_t>(y) * pixels.width, pixels.width,
                        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                         y * surface->pitch));
        // The writer receives a surface of its own, so the next frame can be drawn over the
        // backend's pixels while the file is being written.
        m_writer.Submit(std::move(path), SurfacePtr(surface));
    }
    m_screenshotRequests.clear();
}

FramePixels Renderer::ReadPixels() const {
    if (!Draws()) return {};
    return m_backend->ReadPixels();
}

void Renderer::EmitFinished() {
    // Events are emitted here, on the calling thread, and not by the worker that wrote the file.
    if (!m_writer.TakeFinished(m_finished)) return;
    for (const auto& f : m_finished) {
        if (f.written)
            Trace::Emit("screenshot", {{"path", f.path}, {"w", f.width}, {"h", f.height}});
        else
            Trace::Emit("screenshot_failed", {{"path", f.path}, {"error", f.error}});
    }
    m_finished.clear();
}

void Renderer::BeforeFrame() {
    if (Draws()) EmitFinished();
}

void Renderer::FlushScreenshots() {
    // Waiting first means the results of all submitted writes are there for EmitFinished to
    // collect. Requests still queued for a frame not yet drawn are not included.
    m_writer.WaitIdle();
    EmitFinished();
}

} // namespace engine
