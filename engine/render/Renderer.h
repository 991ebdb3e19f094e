#pragma once
// Draws the frame: the main camera's background, then every enabled SpriteRenderer on an active
// object by sorting order (equal orders by creation), then the UI canvases by sort order, then the
// overlay sprite renderers (the scene fade). Frames are drawn at the render resolution
// (Screen::Width x Screen::Height, followed as the game changes it).
//
// One Renderer exists at a time (Renderer::Current()); register it with the App as a System after
// the input and UI systems. Main thread only, except where a comment says otherwise.
#include "engine/core/App.h"
#include "engine/math/Color.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/ScreenshotWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class RenderBackend;
class SpriteRenderer;
class Texture;
class Window;

enum class RendererKind {
    None,     // headless without --render: draws nothing, loads no pixels, costs nothing
    Software, // headless --render: drawn on the CPU into a surface, no display needed
    Window,   // desktop: a real window (accelerated with vsync when possible)
};

// The pixels of a drawn frame: ARGB8888, rows top to bottom.
struct FramePixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
    // 0..255 components of the pixel.
    int Red(int x, int y) const { return (At(x, y) >> 16) & 0xff; }
    int Green(int x, int y) const { return (At(x, y) >> 8) & 0xff; }
    int Blue(int x, int y) const { return At(x, y) & 0xff; }
};

class Renderer : public System {
public:
    struct FrameStats {
        int sprites = 0;   // world and overlay sprites drawn
        int culled = 0;    // skipped as outside the view
        int drawCalls = 0; // SDL_RenderGeometry calls (Window), quads (Software)
    };

    // The renderer for a program: `width` x `height` is the render resolution to start with
    // (the window is fitted to the desktop for it, titled with the current App's identity);
    // Software starts at Screen's render size. A Window that cannot open falls back to Software,
    // and Software to None, each with a log line. Sets the new renderer current.
    static std::unique_ptr<Renderer> Create(RendererKind kind, int width, int height);
    static Renderer* Current(); // null when none exists
    // The size of the frame drawn into, in pixels (0 x 0 before the first).
    int FrameWidth() const { return m_frameW; }
    int FrameHeight() const { return m_frameH; }
    // Changes whenever a renderer is made or destroyed (textures of another generation are dead).
    static std::uint64_t Generation();

    // Use Create.
    Renderer(RendererKind kind, std::unique_ptr<RenderBackend> backend);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;
    ~Renderer() override; // finishes pending screenshot writes

    RendererKind Kind() const { return m_kind; }
    bool Draws() const { return m_kind != RendererKind::None; }
    // The window's SDL renderer (Window backend only, else null).
    SDL_Renderer* SdlRenderer() const;
    // The desktop window and its event pump (Window backend only, else null).
    Window* GetWindow() const;
    // A picture in the form this renderer draws (see Texture::FromSurface); null when nothing
    // draws or the upload fails.
    std::shared_ptr<Texture> Upload(SDL_Surface* surface);

    // Writes the current frame, once drawn, to `path` as PNG on a worker thread; when written,
    // the trace gets {"ev":"screenshot","path","w","h"} at the start of a later frame, or
    // {"ev":"screenshot_failed","path","error"} when it could not be written (the file that was
    // there stays). The None backend writes nothing and emits nothing.
    void RequestScreenshot(std::string path);
    // Waits for pending screenshot writes and emits their trace events now (tests, shutdown).
    void FlushScreenshots();
    // The last drawn frame (empty with the None backend).
    FramePixels ReadPixels() const;
    const FrameStats& LastFrame() const { return m_stats; }

    // Emits the trace events of screenshots written since the last frame.
    void BeforeFrame() override;
    // Draws the frame and presents it (Window backend).
    void Render() override;

private:
    void EnsureFrame(int width, int height);
    void CollectSprites();
    void DrawSprites(const std::vector<SpriteRenderer*>& list, const Affine2& view);
    void CaptureScreenshots();
    void EmitFinished();

    RendererKind m_kind;
    std::unique_ptr<RenderBackend> m_backend;
    std::shared_ptr<int> m_device; // textures made here hold it weakly: they die with the renderer
    int m_frameW = 0, m_frameH = 0;
    QuadBatch m_batch;
    std::vector<SpriteRenderer*> m_world;
    std::vector<SpriteRenderer*> m_overlay;
    std::vector<std::string> m_screenshotRequests;
    std::vector<ScreenshotWriter::Finished> m_finished;
    ScreenshotWriter m_writer;
    FrameStats m_stats;
    bool m_warnedNoScreenshot = false;
};

} // namespace engine
