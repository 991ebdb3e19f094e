// The CPU rasteriser's own paths: the frame in the window texture's byte order (ABGR8888) reads
// back as the ARGB8888 frame does, and a picture drawn larger than its pixels copies only the
// rows it may copy.
#include "support/TestRenderKit.h"

#include "engine/render/QuadBatch.h"
#include "engine/render/RenderBackend.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

// An upright quad covering screen pixels x0..x1 by y0..y1 (x1, y1 excluded), `mirrored` left to right.
QuadBatch::Corners Rect(float x0, float y0, float x1, float y1, bool mirrored = false) {
    if (mirrored) std::swap(x0, x1);
    return {SDL_FPoint{x0, y1}, SDL_FPoint{x1, y1}, SDL_FPoint{x1, y0}, SDL_FPoint{x0, y0}};
}

// A frame of `format` drawn through the backend, as the renderer draws one.
class Frame {
public:
    Frame(std::uint32_t format, int width, int height) : m_backend(RenderBackend::CreateSoftware(format)) {
        m_backend->Resize(width, height);
    }
    std::shared_ptr<Texture> Upload(SDL_Surface* picture) { return m_backend->Upload(picture, m_device); }
    QuadBatch& Begin(Color background) {
        m_backend->BeginFrame(background, m_batch);
        return m_batch;
    }
    FramePixels Read() const { return m_backend->ReadPixels(); }
    SDL_Surface* Pixels() const { return m_backend->CpuFrame(); }

private:
    std::unique_ptr<RenderBackend> m_backend;
    std::shared_ptr<int> m_device = std::make_shared<int>(0);
    QuadBatch m_batch;
};

// Four colours and four alphas in one picture.
SurfacePtr Mixed() {
    return Picture(40, 40, [](int x, int y) {
        const std::uint32_t alpha[] = {0xff, 0x80, 0x20, 0x00};
        const std::uint32_t rgb[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffc020};
        return alpha[y / 10] << 24 | rgb[x / 10];
    });
}

} // namespace

TEST(SoftwareRaster, WindowByteOrderReadsBackLikeTheOffScreenFrame) {
    auto picture = Mixed();
    auto draw = [&](std::uint32_t format) {
        Frame frame(format, 160, 120);
        EXPECT_EQ(frame.Pixels()->format->format, format);
        auto texture = frame.Upload(picture.get());
        QuadBatch& batch = frame.Begin({0.2f, 0.4f, 0.6f, 1});
        batch.Add(texture.get(), Rect(0, 0, 40, 40), {}, {255, 255, 255, 255});  // as it is
        batch.Add(texture.get(), Rect(40, 0, 120, 80), {}, {255, 255, 255, 255}); // larger
        batch.Add(texture.get(), Rect(120, 0, 160, 40), {}, {255, 64, 128, 200}); // tinted
        batch.Add(texture.get(),
                  {SDL_FPoint{20, 110}, SDL_FPoint{50, 80}, SDL_FPoint{20, 50}, SDL_FPoint{-10, 80}}, {},
                  {255, 255, 255, 255});                                        // turned
        batch.Add(nullptr, Rect(100, 90, 150, 115), {}, {250, 20, 90, 160});    // plain, see-through
        return frame.Read();
    };
    FramePixels argb = draw(SDL_PIXELFORMAT_ARGB8888), abgr = draw(SDL_PIXELFORMAT_ABGR8888);
    ASSERT_EQ(argb.width, 160);
    ASSERT_EQ(abgr.width, 160);
    EXPECT_EQ(argb.argb, abgr.argb);
    // And both are right: red stays red, the background shows through the clear row.
    EXPECT_EQ(Rgb(abgr, 5, 5), 0xff0000u);
    EXPECT_EQ(Rgb(abgr, 35, 35), 0x336699u);
    // (255, 192, 32) tinted by (255, 64, 128) at alpha 200 over the background.
    EXPECT_EQ(abgr.Red(155, 5), 211);
    EXPECT_NEAR(abgr.Green(155, 5), 60, 1);
    EXPECT_NEAR(abgr.Blue(155, 5), 46, 1);
}

TEST(SoftwareRaster, EnlargedPictureCopiesOnlyOpaqueRowsDown) {
    // Under the picture, stripes one pixel high, so a see-through row copied from the row above
    // shows the wrong stripe. The picture: an opaque top half, a half see-through bottom half.
    auto picture = Picture(4, 4, [](int x, int y) {
        return y < 2 ? (x < 2 ? kRed : kWhite) : 0x80000000u;
    });
    for (auto [mirrored, tint] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << (mirrored ? "mirrored" : "upright") << (tint ? ", tinted" : ""));
        // The tint leaves red and black as they are and turns white pink.
        const SDL_Color color = tint ? SDL_Color{255, 128, 255, 255} : SDL_Color{255, 255, 255, 255};
        const std::uint32_t white = tint ? 0xff80ffu : 0xffffffu;
        Frame frame(SDL_PIXELFORMAT_ARGB8888, 64, 64);
        auto texture = frame.Upload(picture.get());
        QuadBatch& batch = frame.Begin({0, 0, 0, 1});
        for (int y = 0; y < 64; ++y)
            batch.Add(nullptr, Rect(0, y, 64, y + 1), {},
                      y % 2 ? SDL_Color{0, 0, 255, 255} : SDL_Color{0, 255, 0, 255});
        batch.Add(texture.get(), Rect(0, 0, 64, 64, mirrored), {}, color);
        FramePixels p = frame.Read();
        const int redX = mirrored ? 48 : 8, whiteX = mirrored ? 8 : 48;
        for (int y = 0; y < 32; ++y) {
            EXPECT_EQ(Rgb(p, redX, y), 0xff0000u) << y;
            EXPECT_EQ(Rgb(p, whiteX, y), white) << y;
        }
        for (int y = 32; y < 64; ++y) // half black over green or blue
            EXPECT_EQ(Rgb(p, 20, y), y % 2 ? 0x00007fu : 0x007f00u) << y;
    }
}
