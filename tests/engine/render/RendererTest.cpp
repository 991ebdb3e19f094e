// What the software renderer puts on screen: placement through the camera, sorting, mirroring,
// rotation, tint, the order world -> UI -> overlay, culling, and resolution changes.
#include "support/TestRenderKit.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

// Left half red, right half green: shows which way a sprite faces.
SurfacePtr Halves() {
    return Picture(200, 200, [](int x, int) { return x < 100 ? kRed : kGreen; });
}

} // namespace

TEST(Renderer, SpriteLandsWhereTheCameraPutsIt) {
    struct Case {
        Vector3 position;
        Vector2 pivot;
        Vector3 camera;
        float left, top; // expected screen rectangle (100 x 100 px)
    };
    const Case cases[] = {
        {{0, 0}, {0.5f, 0.5f}, {0, 0}, 270, 518},
        {{1, 2}, {0.5f, 0.5f}, {0, 0}, 370, 318},
        {{-2, -3}, {0, 0}, {0, 0}, 120, 768},
        {{1, 4}, {1, 1}, {0, 3}, 320, 468},
    };
    for (const Case& c : cases) {
        Stage stage;
        stage.camera->GetTransform().SetPosition(c.camera);
        auto red = Solid(200, 200, kRed);
        stage.Spawn("box", red.get(), c.position, c.pivot);
        FramePixels p = stage.Draw();
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 1136);
        SCOPED_TRACE(testing::Message() << "at " << c.position.x << "," << c.position.y);
        float l = c.left, t = c.top, r = c.left + 100, b = c.top + 100;
        for (auto [x, y] : {std::pair{l + 3, t + 3}, {r - 3, t + 3}, {l + 3, b - 3}, {r - 3, b - 3}})
            EXPECT_EQ(Rgb(p, x, y), 0xff0000u) << x << "," << y;
        for (auto [x, y] : {std::pair{l - 3, t + 50}, {r + 3, t + 50}, {l + 50, t - 3}, {l + 50, b + 3}})
            EXPECT_EQ(Rgb(p, x, y), Stage::kBackgroundRgb) << x << "," << y;
        // The camera's conversions agree with what was drawn.
        Vector2 pivotOnScreen = stage.camera->WorldToScreen(c.position);
        EXPECT_NEAR(pivotOnScreen.x, l + 100 * c.pivot.x, 0.01f);
        EXPECT_NEAR(pivotOnScreen.y, b - 100 * c.pivot.y, 0.01f);
        Vector3 back = stage.camera->ScreenToWorld(pivotOnScreen);
        EXPECT_NEAR(back.x, c.position.x, 1e-4f);
        EXPECT_NEAR(back.y, c.position.y, 1e-4f);
    }
}

TEST(Renderer, SortingOrderFirstThenCreationOrderNotEnableOrder) {
    Stage stage;
    auto red = Solid(200, 200, kRed), blue = Solid(200, 200, kBlue), green = Solid(200, 200, kGreen);
    auto& a = stage.Spawn("a", red.get(), {0, 0});
    a.SetSortingOrder(1);
    stage.Spawn("b", blue.get(), {0.3f, 0}).SetSortingOrder(0);
    stage.Spawn("c", green.get(), {0.6f, 0}).SetSortingOrder(1);
    auto check = [&](const FramePixels& p) {
        EXPECT_EQ(Rgb(p, 285, 568), 0xff0000u); // a alone
        EXPECT_EQ(Rgb(p, 310, 568), 0xff0000u); // a (order 1) over b (order 0)
        EXPECT_EQ(Rgb(p, 350, 568), 0x00ff00u); // c over a: same order, made later
        EXPECT_EQ(Rgb(p, 410, 568), 0x00ff00u); // c over b
    };
    check(stage.Draw());
    // Re-enabling a makes it the last one enabled; it still draws in creation order.
    a.GetGameObject().SetActive(false);
    a.GetGameObject().SetActive(true);
    check(stage.Draw());
}

TEST(Renderer, FlipXAndNegativeScaleMirrorAboutThePivot) {
    struct Case {
        bool flip;
        float scaleX;
        Vector2 pivot;
        float leftX, rightX; // two sample columns inside the drawn sprite
        std::uint32_t left, right;
    };
    const Case cases[] = {
        {false, 1, {0.5f, 0.5f}, 290, 350, 0xff0000, 0x00ff00},
        {true, 1, {0.5f, 0.5f}, 290, 350, 0x00ff00, 0xff0000},
        {false, -1, {0.5f, 0.5f}, 290, 350, 0x00ff00, 0xff0000},
        {true, -1, {0.5f, 0.5f}, 290, 350, 0xff0000, 0x00ff00},
        // Pivot at the left edge: the mirrored sprite lies left of the pivot.
        {false, 1, {0, 0.5f}, 340, 400, 0xff0000, 0x00ff00},
        {true, 1, {0, 0.5f}, 240, 300, 0x00ff00, 0xff0000},
    };
    for (const Case& c : cases) {
        Stage stage;
        auto halves = Halves();
        auto& sr = stage.Spawn("fox", halves.get(), {0, 0}, c.pivot);
        sr.SetFlipX(c.flip);
        sr.GetTransform().SetLocalScale({c.scaleX, 1, 1});
        FramePixels p = stage.Draw();
        SCOPED_TRACE(testing::Message()
                     << "flip " << c.flip << " scale " << c.scaleX << " pivot " << c.pivot.x);
        EXPECT_EQ(Rgb(p, c.leftX, 568), c.left);
        EXPECT_EQ(Rgb(p, c.rightX, 568), c.right);
    }
}

TEST(Renderer, RotationTurnsCounterClockwiseThroughTheHierarchy) {
    Stage stage;
    auto halves = Halves();
    auto& sr = stage.Spawn("piece", halves.get(), {0, 0});
    sr.GetTransform().SetLocalRotation(90);
    // The same picture as the child of a turned parent: local (2, 0) turns to world (0, 2).
    auto& parent = GameObject::Create("arm");
    parent.GetTransform().SetLocalRotation(90);
    auto& child = GameObject::Create("held", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({2, 0});
    child.AddComponent<SpriteRenderer>().SetSprite(sr.GetSprite());
    stage.Spawn("upside down", halves.get(), {-2, 0}).GetTransform().SetLocalRotation(180);

    FramePixels p = stage.Draw();
    EXPECT_EQ(Rgb(p, 320, 600), 0xff0000u); // the left half now points down
    EXPECT_EQ(Rgb(p, 320, 536), 0x00ff00u);
    EXPECT_EQ(Rgb(p, 320, 400), 0xff0000u); // the child around (320, 368)
    EXPECT_EQ(Rgb(p, 320, 336), 0x00ff00u);
    EXPECT_EQ(Rgb(p, 380, 368), Stage::kBackgroundRgb);
    EXPECT_EQ(Rgb(p, 90, 568), 0x00ff00u); // half a turn: red on the right
    EXPECT_EQ(Rgb(p, 150, 568), 0xff0000u);
}

TEST(Renderer, TintAlphaAndPlainRectangles) {
    Stage stage;
    auto white = Solid(200, 200, kWhite);
    stage.Spawn("tinted", white.get(), {-1, 0}).SetColor({1, 0, 0, 0.5f});
    auto& plain = GameObject::Create("plain");
    plain.GetTransform().SetPosition({1, 0});
    auto& rect = plain.AddComponent<SpriteRenderer>();
    rect.SetDrawSize({1, 1});
    rect.SetColor({0, 0, 1, 1});
    FramePixels p = stage.Draw();
    // Half red over the grey background.
    EXPECT_NEAR(p.Red(220, 568), 191, 2);
    EXPECT_NEAR(p.Green(220, 568), 64, 2);
    EXPECT_NEAR(p.Blue(220, 568), 64, 2);
    EXPECT_EQ(Rgb(p, 420, 568), 0x0000ffu);
    EXPECT_EQ(Rgb(p, 420, 628), Stage::kBackgroundRgb);
}

TEST(Renderer, WorldThenUiThenOverlay) {
    Stage stage;
    auto red = Solid(200, 200, kRed);
    auto& world = stage.Spawn("ground", red.get(), {0, 0});
    world.SetDrawSize({20, 20});
    world.SetSortingOrder(1000); // high orders stay under the UI all the same

    auto& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& top = GameObject::Create("TopHalf", &canvasObject.GetTransform());
    auto& rt = top.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0.5f}, {1, 1});
    rt.SetSizeDelta({0, 0});
    top.AddComponent<Image>().SetColor({0, 0, 1, 1});

    auto& fade = GameObject::Create("Fade");
    fade.GetTransform().SetPosition({-1.6f, 0});
    auto& overlay = fade.AddComponent<SpriteRenderer>();
    overlay.SetOverlay(true);
    overlay.SetDrawSize({3.2f, 100});
    overlay.SetColor({0, 0, 0, 1});

    FramePixels p = stage.Draw();
    EXPECT_EQ(Rgb(p, 100, 200), 0x000000u); // overlay over the UI
    EXPECT_EQ(Rgb(p, 500, 200), 0x0000ffu); // UI over the world
    EXPECT_EQ(Rgb(p, 500, 900), 0xff0000u); // the world
    EXPECT_EQ(Rgb(p, 100, 900), 0x000000u);
}

TEST(Renderer, CullingSkipsOnlyWhatIsOutOfView) {
    Stage stage;
    auto red = Solid(200, 200, kRed);
    SpritePtr box = SpriteLibrary::Make("box", red.get(), 200);
    auto spawn = [&](Vector3 at, float rotation) {
        auto& o = GameObject::Create("p");
        o.GetTransform().SetPosition(at);
        o.GetTransform().SetLocalRotation(rotation);
        o.AddComponent<SpriteRenderer>().SetSprite(box);
    };
    for (int i = 0; i < 100; ++i)
        spawn({static_cast<float>(i % 10) - 5, 20.0f + static_cast<float>(i / 10)}, 0);
    spawn({-3.6f, 0}, 0);  // a 10 px strip at the left edge
    spawn({0, 6.28f}, 45); // centre above the view, the lower corner pokes in
    FramePixels p = stage.Draw();
    EXPECT_EQ(stage.renderer->LastFrame().sprites, 2);
    EXPECT_EQ(stage.renderer->LastFrame().culled, 100);
    EXPECT_EQ(Rgb(p, 4, 568), 0xff0000u);
    EXPECT_EQ(Rgb(p, 320, 4), 0xff0000u);
}

TEST(Renderer, FollowsTheRenderResolution) {
    struct Case {
        int w, h;
    };
    for (Case c : {Case{852, 1136}, Case{640, 1137}}) {
        Stage stage;
        auto red = Solid(200, 200, kRed);
        stage.Spawn("box", red.get(), {0, 0});
        stage.Draw();
        Screen::SetResolution(c.w, c.h, false);
        FramePixels p = stage.Draw();
        ASSERT_EQ(p.width, c.w);
        ASSERT_EQ(p.height, c.h);
        float ppu = c.h / 11.36f;
        EXPECT_EQ(Rgb(p, c.w / 2.0f + ppu * 0.45f, c.h / 2.0f), 0xff0000u);
        EXPECT_EQ(Rgb(p, c.w / 2.0f + ppu * 0.55f, c.h / 2.0f), Stage::kBackgroundRgb);
    }
}

// A view offset (a screen shake) moves the drawn world the other way by as much, leaves the
// overlay where it is, and changes neither the camera's position nor its conversions.
TEST(Renderer, ViewOffsetShiftsOnlyTheDrawnWorld) {
    Stage stage;
    auto red = Solid(200, 200, kRed);
    stage.Spawn("box", red.get(), {0, 0}); // 270..370 x 518..618 unshaken
    auto& fade = GameObject::Create("Fade");
    fade.GetTransform().SetPosition({-2.95f, 0});
    auto& overlay = fade.AddComponent<SpriteRenderer>();
    overlay.SetOverlay(true);
    overlay.SetDrawSize({0.5f, 100}); // the leftmost 50 pixels
    overlay.SetColor({0, 0, 0, 1});

    stage.camera->SetViewOffset({0.2f, -0.1f}); // 20 px right and 10 px down: the world goes left, up
    FramePixels p = stage.Draw();
    EXPECT_EQ(Rgb(p, 253, 511), 0xff0000u); // now 250..350 x 508..608
    EXPECT_EQ(Rgb(p, 346, 604), 0xff0000u);
    EXPECT_EQ(Rgb(p, 353, 560), Stage::kBackgroundRgb);
    EXPECT_EQ(Rgb(p, 300, 612), Stage::kBackgroundRgb);
    EXPECT_EQ(Rgb(p, 47, 560), 0x000000u);
    EXPECT_EQ(Rgb(p, 53, 560), Stage::kBackgroundRgb);
    EXPECT_EQ(stage.camera->GetTransform().Position(), (Vector3{0, 0, 0}));
    EXPECT_NEAR(stage.camera->WorldToScreen({0, 0, 0}).x, 320, 1e-3f);
    EXPECT_NEAR(stage.camera->ScreenToWorld({320, 568}).y, 0, 1e-4f);
}

// An emulated device of 16384 x 16384 must not cost an off-screen frame of that size (1 GB):
// the frame is the render resolution from the start.
TEST(Renderer, OffScreenFrameStartsAtTheRenderResolutionNotTheDeviceSize) {
    App app;
    Screen::SetResolution(640, 1136, true);
    auto renderer = Renderer::Create(RendererKind::Software, 16384, 16384);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->FrameWidth(), 640);
    EXPECT_EQ(renderer->FrameHeight(), 1136);
}
