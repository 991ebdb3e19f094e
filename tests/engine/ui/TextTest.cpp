// Text: every script the game is translated into draws real glyphs (the face of each character
// has it), the language hint picks the CJK forms, and the block is placed and wrapped in its rect.
#include "support/TestRenderKit.h"

#include "engine/core/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace testkit;

namespace {

struct Ink {
    int count = 0;
    int minX = INT_MAX, maxX = -1;
    std::uint32_t strongest = 0; // the pixel furthest from the background
};

Ink InkIn(const FramePixels& p, int x0, int y0, int x1, int y1) {
    Ink ink;
    int best = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
            int d = std::max(
                {std::abs(p.Red(x, y) - 128), std::abs(p.Green(x, y) - 128), std::abs(p.Blue(x, y) - 128)});
            if (d < 60) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            if (d > best) best = d, ink.strongest = Rgb(p, x, y);
        }
    return ink;
}

// A canvas with one text, 400 x 200 canvas units at the centre.
Text& Label(const std::string& s, Vector2 size = {400, 200}) {
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& o = GameObject::Create("Label", &canvas.GetTransform());
    o.AddComponent<RectTransform>().SetSizeDelta(size);
    auto& text = o.AddComponent<Text>(s);
    text.SetFontSize(40);
    return text;
}

} // namespace

TEST(Text, EveryScriptDrawsGlyphsFromAFaceThatHasThem) {
    struct Case {
        const char* name;
        const char* text;
        const char* hint;
    };
    const Case cases[] = {
        {"Latin", "Best Score 1234!", ""},
        {"Latin bold title", "GAME OVER", ""},
        {"Korean", "최고 점수", "ko"},
        {"Japanese", "ゲームオーバー、最高", "ja"},
        {"simplified Chinese", "最高分数：关卡", "zh-Hans"},
        {"traditional Chinese", "最高分數：關卡", "zh-Hant"},
        {"mixed without a hint", "Score 점수 スコア 分數 – Ünïcødé", ""},
    };
    for (const Case& c : cases) {
        Stage stage;
        SCOPED_TRACE(c.name);
        Text& text = Label(c.text);
        text.SetLanguageHint(std::string_view(c.hint));
        text.SetBold(std::string_view(c.name).find("bold") != std::string_view::npos);
        text.SetColor({1, 1, 0, 1});
        std::u32string codepoints = engine::Utf8::Decode(c.text);
        for (const auto& run : TextRaster::Runs(codepoints, text.GetLanguageHint(), text.Bold()))
            for (std::size_t i = run.begin; i < run.end; ++i)
                EXPECT_TRUE(FontLibrary::Provides(run.face, text.Bold(), codepoints[i]))
                    << "U+" << std::hex << static_cast<std::uint32_t>(codepoints[i]);
        FramePixels p = stage.Draw();
        Ink ink = InkIn(p, 120, 468, 520, 668);
        EXPECT_GT(ink.count, 150);
        EXPECT_GT(ink.strongest >> 16, 0xc0u); // yellow
        EXPECT_LT(ink.strongest & 0xff, 0x50u);
    }
}

TEST(Text, LanguageHintPicksTheCjkFace) {
    struct Case {
        LanguageHint hint;
        char32_t character;
        FontFace face;
    };
    const Case cases[] = {
        {LanguageHint::None, U'A', FontFace::Latin},
        {LanguageHint::None, U'점', FontFace::Korean},
        {LanguageHint::None, U'ス', FontFace::Japanese},
        {LanguageHint::Korean, U'最', FontFace::Korean},
        {LanguageHint::Japanese, U'最', FontFace::Japanese},
        {LanguageHint::ChineseSimplified, U'最', FontFace::ChineseSimplified},
        {LanguageHint::ChineseTraditional, U'最', FontFace::ChineseTraditional},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontLibrary::Choose(c.character, c.hint, false), c.face) << static_cast<int>(c.hint);
    EXPECT_EQ(FontLibrary::HintFromCode("zh-TW"), LanguageHint::ChineseTraditional);
    EXPECT_EQ(FontLibrary::HintFromCode("zh-Hans"), LanguageHint::ChineseSimplified);
    EXPECT_EQ(FontLibrary::HintFromCode("de"), LanguageHint::None);
}

TEST(Text, AlignsInsideItsRectAndWrapsAtItsWidth) {
    // The rect spans screen x 120..520; glyph side bearings leave a few pixels.
    for (HorizontalAlign align : {HorizontalAlign::Left, HorizontalAlign::Center, HorizontalAlign::Right}) {
        Stage stage;
        Text& text = Label("Ready");
        text.SetAlignment(align, VerticalAlign::Middle);
        FramePixels p = stage.Draw();
        Ink ink = InkIn(p, 0, 468, 640, 668);
        SCOPED_TRACE(static_cast<int>(align));
        ASSERT_GT(ink.count, 0);
        EXPECT_GT(ink.maxX - ink.minX, 80);
        int edge = align == HorizontalAlign::Left    ? ink.minX
                   : align == HorizontalAlign::Right ? ink.maxX
                                                     : (ink.minX + ink.maxX) / 2;
        EXPECT_NEAR(edge,
                    align == HorizontalAlign::Left    ? 120
                    : align == HorizontalAlign::Right ? 520
                                                      : 320,
                    8);
    }
    Stage stage;
    Text& text = Label("Tap to drop the piece on the stack", {200, 100});
    stage.Draw();
    Vector2 wrapped = text.RenderedSize();
    text.SetWrap(false);
    stage.Draw();
    Vector2 single = text.RenderedSize();
    EXPECT_LE(wrapped.x, 200.5f);
    EXPECT_GT(single.x, 400);
    EXPECT_GE(wrapped.y, 3 * single.y - 1);
}

// Japanese and Chinese lines never start with closing punctuation, end with an opening bracket
// or split a katakana word: the character before moves down with it. A balanced heading takes as
// many lines at the narrowest width that still fits, so nothing is left alone on its last line.
// Every character here is 10 pixels wide.
TEST(Text, LinesNeverStartWithAClosingMarkNorEndWithAnOpeningBracketAndHeadingsBalance) {
    const struct {
        const char* text;
        int width;
        bool balanced;
        std::vector<std::string> lines;
    } cases[] = {
        {"ああ、ああ", 20, false, {"あ", "あ、", "ああ"}},
        {"あ「あ」", 30, false, {"あ", "「あ」"}},
        {"ああああ", 20, false, {"ああ", "ああ"}}, // between CJK characters anywhere else
        {"、、、", 10, false, {"、", "、", "、"}}, // nowhere to move to: broken where it must
        {"あ。\nあ", 100, false, {"あ。", "あ"}}, // a new line stays a new line
        {"ああゲーム", 40, false, {"ああ", "ゲーム"}}, // a katakana word stays whole
        {"ゲームゲーム", 40, false, {"ゲームゲ", "ーム"}}, // unless it is longer than the line
        // The catalogue's Japanese heading: a full line and "い！" alone, or two even halves.
        {"ほかにも楽しいゲームがいっぱい！", 140, false, {"ほかにも楽しいゲームがいっぱ", "い！"}},
        {"ほかにも楽しいゲームがいっぱい！", 140, true, {"ほかにも楽しい", "ゲームがいっぱい！"}},
        {"Check out more fun games from us!", 300, true, {"Check out more fun ", "games from us!"}},
        {"来看看我们更多好玩的游戏吧！", 200, true, {"来看看我们更多好玩的游戏吧！"}}, // one line stays one
    };
    for (const auto& c : cases) {
        const std::u32string text = engine::Utf8::Decode(c.text);
        const std::vector<int> advance(text.size(), 10);
        std::vector<std::u32string> lines, expected;
        const auto broken = c.balanced ? engine::TextRaster::BalancedLines(text, advance, c.width)
                                       : engine::TextRaster::BreakLines(text, advance, c.width);
        for (auto [b, e] : broken)
            lines.push_back(text.substr(b, e - b));
        for (const std::string& line : c.lines)
            expected.push_back(engine::Utf8::Decode(line));
        EXPECT_EQ(lines, expected) << c.text;
    }
}

