// Loading sprites from the art manifest: lazily, with the right size and pivot whether or not
// anything draws, and with a visible placeholder for anything missing or broken.
#include "support/TestRenderKit.h"

#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace testkit;

namespace {

// An asset folder with data/art/sprites.json and the pictures it names.
class ArtFolder {
public:
    // The three entries cover different cases: "piece" is whole, "broken" has a file that merely
    // starts like a PNG, and "absent" has no file at all. The asset root is set last, once the
    // manifest and the pictures are on disk.
    ArtFolder() {
        std::filesystem::create_directories(dir / "art");
        std::filesystem::create_directories(dir / "data/art");
        auto piece = Picture(200, 100, [](int x, int) { return x < 100 ? kRed : kBlue; });
        IMG_SavePNG(piece.get(), (dir / "art/piece.png").c_str());
        std::ofstream(dir / "art/broken.png") << "\x89PNG\r\n\x1a\n but then nothing a decoder wants";
        std::ofstream(dir / "data/art/sprites.json") << R"({
          "_format": ["notes"],
          "sprites": {
            "piece": {"file": "art/piece.png", "kind": "world", "ppu": 200, "pixels": [200, 100],
                      "pivot": [0.5, 0.25], "polygons": [[[-0.5, -0.1], [0.5, -0.1], [0.5, 0.4], [-0.5, 0.4]]]},
            "broken": {"file": "art/broken.png", "ppu": 200, "pivot": [0.5, 0.5]},
            "absent": {"file": "art/absent.png", "ppu": 200, "pivot": [0.5, 0.5]}
          }
        })";
        SpriteLibrary::SetAssetRoot(dir.Path());
    }
    TempDir dir;
};

// Shared by the drawing and the non-drawing test, so both must give the same numbers. The world
// width is 200 pixels / 200 per unit = 1. A failed ASSERT here returns from this helper alone, and
// the calling test goes on.
void ExpectPiece(const Sprite& s) {
    EXPECT_FALSE(s.placeholder);
    EXPECT_EQ(s.width, 200);
    EXPECT_EQ(s.height, 100);
    EXPECT_FLOAT_EQ(s.pixelsPerUnit, 200);
    EXPECT_FLOAT_EQ(s.WorldSize().x, 1.0f);
    EXPECT_FLOAT_EQ(s.pivot.y, 0.25f);
    ASSERT_EQ(s.polygons.size(), 1u);
    EXPECT_EQ(s.polygons[0].size(), 4u);
    EXPECT_FLOAT_EQ(s.polygons[0][2].y, 0.4f);
}

} // namespace

TEST(SpriteLibrary, LoadsFromTheManifestOnceAndDrawsIt) {
    Stage stage;
    ArtFolder art;
    int decodes = SpriteLibrary::DecodeCount();
    SpritePtr piece = SpriteLibrary::Get("piece");
    ExpectPiece(*piece);
    ASSERT_TRUE(piece->texture && piece->texture->Alive());
    EXPECT_EQ(SpriteLibrary::Get("piece"), piece); // cached
    // Two calls to Get, one decode: the second is answered from the cache.
    EXPECT_EQ(SpriteLibrary::DecodeCount(), decodes + 1);

    auto& o = GameObject::Create("piece");
    o.AddComponent<SpriteRenderer>().SetSprite(piece);
    FramePixels p = stage.Draw();
    // 100 x 50 px, pivot a quarter up from the bottom: spans y 530.5..580.5 around 568.
    EXPECT_EQ(Rgb(p, 300, 540), 0xff0000u);
    EXPECT_EQ(Rgb(p, 340, 575), 0x0000ffu);
    // The sampled rows also pin the pivot: centred, the picture would span 568 - 25 = 543 to 593,
    // leaving y 540 to the background and covering y 590.
    EXPECT_EQ(Rgb(p, 340, 590), Stage::kBackgroundRgb);
}

TEST(SpriteLibrary, WithoutDrawingReadsOnlyThePictureHeader) {
    Stage stage(RendererKind::None);
    ArtFolder art;
    int decodes = SpriteLibrary::DecodeCount();
    SpritePtr piece = SpriteLibrary::Get("piece");
    ExpectPiece(*piece);
    EXPECT_EQ(piece->texture, nullptr);
    // ExpectPiece has already checked size, pivot and outline, and the unchanged count shows that
    // no picture was decoded for them.
    EXPECT_EQ(SpriteLibrary::DecodeCount(), decodes);
}

TEST(SpriteLibrary, MissingOrBrokenGivesAVisiblePlaceholder) {
    for (RendererKind kind : {RendererKind::Software, RendererKind::None}) {
        Stage stage(kind);
        ArtFolder art;
        // "broken" has a valid header but no picture behind it: only a decode can tell.
        std::vector<std::string> names = {"no_such_sprite", "absent"};
        if (kind == RendererKind::Software) names.push_back("broken");
        for (const std::string& name : names) {
            SpritePtr s = SpriteLibrary::Get(name);
            ASSERT_TRUE(s);
            EXPECT_TRUE(s->placeholder) << name;
            EXPECT_EQ(s->name, name);
            EXPECT_FLOAT_EQ(s->WorldSize().x, 1.0f) << name; // one world unit: easy to see
            EXPECT_EQ(s->texture != nullptr, kind == RendererKind::Software);
        }
        if (kind == RendererKind::None) continue;
        auto& o = GameObject::Create("lost");
        o.AddComponent<SpriteRenderer>().SetSprite(SpriteLibrary::Get("no_such_sprite"));
        FramePixels p = stage.Draw();
        EXPECT_EQ(Rgb(p, 320, 568), 0xff00c8u);
        // One world unit is 100 pixels here, so the placeholder spans x 270 to 370; x 365, near
        // its right edge, shows that it is drawn at full size.
        EXPECT_EQ(Rgb(p, 365, 568), 0xff00c8u);
    }
}

TEST(SpriteLibrary, MalformedManifestMakesEverySpriteAPlaceholder) {
    Stage stage;
    TempDir dir;
    std::filesystem::create_directories(dir / "data/art");
    for (const char* text :
         {"{not json", "[1, 2, 3]", R"({"sprites": {"piece": {"file": 7, "ppu": "x"}}})"}) {
        // Opening truncates, so each text replaces the last, and the temporary stream closes at
        // the end of this statement, before the library is pointed at the folder. The texts fail
        // in turn as JSON, as an object and in their field types.
        std::ofstream(dir / "data/art/sprites.json") << text;
        SpriteLibrary::SetAssetRoot(dir.Path());
        EXPECT_TRUE(SpriteLibrary::Get("piece")->placeholder) << text;
    }
}

TEST(SpriteLibrary, MadeSpritesReplaceTheCachedOne) {
    Stage stage;
    auto small = Solid(20, 10, kRed), big = Solid(40, 40, kBlue);
    SpritePtr first = SpriteLibrary::Make("banner", small.get(), 100, {0, 1});
    EXPECT_EQ(SpriteLibrary::Get("banner"), first);
    EXPECT_EQ(first->pivot.y, 1.0f);
    // A second Make under the same name takes over the entry; the width of 40 instead of 20 shows
    // that Get returns the new picture.
    SpritePtr second = SpriteLibrary::Make("banner", big.get());
    EXPECT_EQ(SpriteLibrary::Get("banner"), second);
    EXPECT_EQ(second->width, 40);
    // A null surface still gives a sprite that can be dereferenced, marked as a placeholder.
    EXPECT_TRUE(SpriteLibrary::Make("nothing", nullptr)->placeholder);
}
