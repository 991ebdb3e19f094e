// RectTransform layout: anchors, pivot, anchored position and size delta give the same rectangles
// as in common component engines, on every render resolution the game picks.
#include "support/TestRenderKit.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

// With anchorMin equal to anchorMax, size is the element's own size; with them apart, size is
// added to the span between them, so a negative value leaves a margin.
struct Placement {
    Vector2 anchorMin, anchorMax, pivot, position, size;
};

RectTransform& Place(GameObject& o, const Placement& p) {
    auto* rt = o.GetComponent<RectTransform>();
    if (!rt) rt = &o.AddComponent<RectTransform>();
    rt->SetAnchors(p.anchorMin, p.anchorMax);
    rt->SetPivot(p.pivot);
    rt->SetAnchoredPosition(p.position);
    rt->SetSizeDelta(p.size);
    return *rt;
}

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

constexpr Vector2 kCentre{0.5f, 0.5f};

} // namespace

TEST(Layout, CanvasScalesToTheRenderResolution) {
    App app; // whose screen is set
    struct Case {
        int w, h;
        float scale, canvasW, canvasH;
    };
    // The scale in these cases is the smaller of w / 640 and h / 1136, and the canvas is the
    // screen divided by it. For 320 x 1136 that is min(0.5, 1) = 0.5, giving a canvas of 640 x
    // 2272.
    for (Case c :
         {Case{640, 1136, 1, 640, 1136}, Case{852, 1136, 1, 852, 1136}, Case{640, 1137, 1, 640, 1137},
          Case{1280, 2272, 2, 640, 1136}, Case{320, 1136, 0.5f, 640, 2272}}) {
        Screen::SetResolution(c.w, c.h, false);
        EXPECT_FLOAT_EQ(Canvas::ScaleFactor(), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(Canvas::Size().x, c.canvasW);
        EXPECT_FLOAT_EQ(Canvas::Size().y, c.canvasH);
        // Canvas y runs up from the bottom while screen y runs down from the top, so the canvas's
        // top-left corner is screen (0, 0).
        Vector2 topLeft = Canvas::CanvasToScreen({0, c.canvasH});
        EXPECT_NEAR(topLeft.x, 0, 1e-3f);
        EXPECT_NEAR(topLeft.y, 0, 1e-3f);
        Vector2 back = Canvas::ScreenToCanvas({static_cast<float>(c.w), static_cast<float>(c.h)});
        EXPECT_NEAR(back.x, c.canvasW, 1e-3f);
        EXPECT_NEAR(back.y, 0, 1e-3f);
    }
}

TEST(Layout, AnchorsPivotPositionAndSizeGiveTheseRects) {
    struct Case {
        const char* name;
        Placement parent; // placed under the canvas; size 0 means: no parent, straight on the canvas
        Placement child;
        Vector3 parentScale;
        float parentRotation;
        // Takes the canvas size, so one expectation serves each resolution. The lambdas below
        // capture nothing, which lets them convert to this plain function pointer.
        Rect (*want)(float W, float H);
    };
    const Placement none{};
    const Case cases[] = {
        {"centred",
         none,
         {kCentre, kCentre, kCentre, {0, 0}, {200, 100}},
         {1, 1, 1},
         0,
         [](float W, float H) {
             return Rect{W / 2 - 100, H / 2 - 50, 200, 100};
         }},
        {"top-left corner",
         none,
         {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}},
         {1, 1, 1},
         0,
         [](float, float H) {
             return Rect{20, H - 80, 100, 50};
         }},
        {"top-right corner",
         none,
         {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {60, 60}},
         {1, 1, 1},
         0,
         [](float W, float H) {
             return Rect{W - 70, H - 70, 60, 60};
         }},
        {"bottom bar stretched across",
         none,
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 80}},
         {1, 1, 1},
         0,
         [](float W, float) {
             // The anchors span the full width W and the delta of -40 leaves W - 40, centred by
             // the pivot, so 20 is free on each side.
             return Rect{20, 10, W - 40, 80};
         }},
        {"full screen with margins",
         none,
         {{0, 0}, {1, 1}, kCentre, {0, 0}, {-100, -200}},
         {1, 1, 1},
         0,
         [](float W, float H) {
             return Rect{50, 100, W - 100, H - 200};
         }},
        {"stretched, pivot off centre",
         none,
         {{0, 0}, {1, 1}, {0, 0}, {5, 5}, {-100, -200}},
         {1, 1, 1},
         0,
         [](float W, float H) {
             return Rect{5, 5, W - 100, H - 200}; /* the delta comes off the far side */
         }},
        {"child at its parent's corner",
         {kCentre, kCentre, kCentre, {0, 0}, {200, 100}},
         {{1, 1}, {1, 1}, kCentre, {0, 0}, {20, 20}},
         {1, 1, 1},
         0,
         [](float W, float H) {
             // The parent's top-right corner is at (W / 2 + 100, H / 2 + 50), and a 20 x 20 child
             // centred on it starts 10 before that in both directions.
             return Rect{W / 2 + 90, H / 2 + 40, 20, 20};
         }},
        {"child stretched in a parent moved up",
         {kCentre, kCentre, kCentre, {0, 300}, {200, 100}},
         {{0, 0}, {1, 1}, kCentre, {0, 0}, {-20, -20}},
         {1, 1, 1},
         0,
         [](float W, float H) {
             // The parent starts at (W / 2 - 100, H / 2 + 250), and the child keeps 10 clear on
             // each side.
             return Rect{W / 2 - 90, H / 2 + 260, 180, 80};
         }},
        {"popup at half scale",
         {kCentre, kCentre, kCentre, {0, 0}, {400, 400}},
         {kCentre, kCentre, kCentre, {100, 0}, {200, 100}},
         {0.5f, 0.5f, 1},
         0,
         [](float W, float H) {
             // The parent's scale halves the child's offset as well as its size: 100 becomes 50,
             // and 200 x 100 becomes 100 x 50.
             return Rect{W / 2 + 50 - 50, H / 2 - 25, 100, 50};
         }},
        {"turned a quarter",
         {kCentre, kCentre, kCentre, {0, 0}, {400, 400}},
         {kCentre, kCentre, kCentre, {0, 0}, {200, 100}},
         {1, 1, 1},
         90,
         [](float W, float H) {
             // A quarter turn swaps the sides, so the upright rectangle around the child is 100
             // wide and 200 high.
             return Rect{W / 2 - 50, H / 2 - 100, 100, 200};
         }},
    };
    // All three sizes give scale 1, so the canvas is as large as the screen. The wider one moves
    // W, and the odd height makes H / 2 a fraction, 568.5.
    for (auto [w, h] : {std::pair{640, 1136}, {852, 1136}, {640, 1137}}) {
        for (const Case& c : cases) {
            Stage stage(RendererKind::None, w, h);
            auto& canvas = GameObject::Create("Canvas");
            canvas.AddComponent<Canvas>();
            Transform* parent = &canvas.GetTransform();
            if (c.parent.size.x > 0) {
                auto& p = GameObject::Create("Panel", parent);
                Place(p, c.parent);
                p.GetTransform().SetLocalScale(c.parentScale);
                p.GetTransform().SetLocalRotation(c.parentRotation);
                parent = &p.GetTransform();
            }
            auto& child = GameObject::Create("Element", parent);
            RectTransform& rt = Place(child, c.child);
            SCOPED_TRACE(testing::Message() << c.name << " at " << w << "x" << h);
            Vector2 size = Canvas::Size();
            ExpectRect(rt.CanvasRect(), c.want(size.x, size.y));
        }
    }
}

TEST(Layout, MovingTheTransformMovesTheAnchoredPosition) {
    Stage stage(RendererKind::None);
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& o = GameObject::Create("Popup", &canvas.GetTransform());
    RectTransform& rt = Place(o, {kCentre, kCentre, kCentre, {10, 20}, {100, 100}});
    // The result is dropped: the call has the layout worked out before the transform is read.
    rt.GetRect();
    EXPECT_EQ(o.GetTransform().LocalPosition(), (Vector3{10, 20, 0})); // pivot relative to the parent's
    // Writing the transform must feed back into the layout: x goes from 10 to 40, so the anchored
    // position and the rectangle move by 30 too.
    o.GetTransform().SetLocalPosition({40, 20, 0});
    EXPECT_EQ(rt.AnchoredPosition(), (Vector2{40, 20}));
    ExpectRect(rt.CanvasRect(), {320 + 40 - 50, 568 + 20 - 50, 100, 100});
    rt.SetAnchoredPosition({0, 0});
    ExpectRect(rt.CanvasRect(), {270, 518, 100, 100});
}

TEST(Layout, NativeSizeIsTheArtAtTheReferenceScale) {
    Stage stage(RendererKind::None);
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& o = GameObject::Create("Button", &canvas.GetTransform());
    auto& rt = o.AddComponent<RectTransform>();
    // Stretched first so that the anchors are apart, and the check below shows that SetNativeSize
    // brings them together again.
    rt.Stretch();
    auto picture = Solid(300, 120, kRed);
    auto& image = o.AddComponent<Image>(SpriteLibrary::Make("ui_btn", picture.get(), 200));
    image.SetNativeSize();
    EXPECT_EQ(rt.AnchorMax(), rt.AnchorMin());
    EXPECT_EQ(rt.Size(), (Vector2{150, 60})); // our 2x art shows at half its pixels
}

TEST(Layout, DrawnWhereTheLayoutSays) {
    Stage stage(RendererKind::Software, 852, 1136);
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& o = GameObject::Create("Corner", &canvas.GetTransform());
    Place(o, {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}});
    o.AddComponent<Image>().SetColor({1, 0, 0, 1});
    // A faded panel: its group's alpha reaches the image inside it.
    auto& panel = GameObject::Create("Panel", &canvas.GetTransform());
    Place(panel, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
    panel.AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& inner = GameObject::Create("Inside", &panel.GetTransform());
    inner.AddComponent<RectTransform>().Stretch();
    // The image itself is opaque white, so the fading seen at (50, 1086) comes from the group on
    // its parent.
    inner.AddComponent<Image>().SetColor({1, 1, 1, 1});
    FramePixels p = stage.Draw();
    // The red image covers x 752 to 851 and y 0 to 49 on screen. The first two probes lie inside
    // it near opposite corners, the next two just outside its left and lower edges.
    EXPECT_EQ(Rgb(p, 851, 0), 0xff0000u);
    EXPECT_EQ(Rgb(p, 753, 48), 0xff0000u);
    EXPECT_EQ(Rgb(p, 748, 20), Stage::kBackgroundRgb);
    EXPECT_EQ(Rgb(p, 800, 52), Stage::kBackgroundRgb);
    // Alpha 0.5 lands halfway between the grey and 255; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(p.Red(50, 1086), 192, 2); // half white over the grey
    EXPECT_EQ(Rgb(p, 50, 1030), Stage::kBackgroundRgb);
}
