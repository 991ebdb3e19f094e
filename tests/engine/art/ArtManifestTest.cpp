// The art manifest (data/art/sprites.json) against its SVG sources and the rendered PNGs, and
// the stack pieces' collider outline. A stale pivot or a resized drawing shows up here rather
// than as a fox floating off its piece.
#include "engine/storage/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A missing file reads as empty text, which the JSON parse then reports.
std::string ReadText(const fs::path& path) { return engine::Files::ReadAll(path).value_or(""); }

// The document is parsed once and lives until the program ends, so the returned reference and
// references into it stay valid.
const json& Sprites() {
    static const json doc = json::parse(ReadText(fs::path(ZIBBO_SOURCE_DIR) / "data/art/sprites.json"));
    return doc.at("sprites");
}

// Every tools/art/<group>/<name>.svg, by sprite name (the preview tools are not art, and the
// sample content server's pictures under content/ and the page's icon under icon/ are not sprites).
std::map<std::string, fs::path> SvgSources() {
    std::map<std::string, fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZIBBO_SOURCE_DIR) / "tools/art"))
        if (entry.path().extension() == ".svg" && entry.path().parent_path().filename() != "preview" &&
            entry.path().string().find("/tools/art/content/") == std::string::npos &&
            entry.path().string().find("/tools/art/icon/") == std::string::npos)
            out[entry.path().stem().string()] = entry.path();
    // The file stem alone is the key, so a sprite name has to be unique across all groups.
    return out;
}

// The zero defaults stand for a missing attribute, which ReadHeader then reports.
struct SvgHeader {
    double width = 0, height = 0;
    std::array<double, 4> viewBox{};
};

// The value of attribute `name` in the opening <svg> tag.
std::string Attribute(const std::string& text, const std::string& name) {
    // The leading space in the search text stops "width" from matching inside "stroke-width". A
    // match beyond the tag's '>' belongs to another element and counts as absent. The value must
    // be in double quotes.
    const std::size_t open = text.find("<svg");
    const std::size_t close = text.find('>', open);
    const std::size_t at = text.find(" " + name + "=\"", open);
    if (open == std::string::npos || at == std::string::npos || at > close) return {};
    // Skips the space, the name, the '=' and the opening quote: for "width" that is 5 + 3 = 8
    // characters.
    const std::size_t begin = at + name.size() + 3;
    return text.substr(begin, text.find('"', begin) - begin);
}

SvgHeader ReadHeader(const std::string& text) {
    SvgHeader header;
    std::istringstream(Attribute(text, "width")) >> header.width;
    std::istringstream(Attribute(text, "height")) >> header.height;
    std::istringstream box(Attribute(text, "viewBox"));
    // Reads min x, min y, width and height, which must be separated by white space because the
    // stream does not skip commas.
    for (double& v : header.viewBox) box >> v;
    EXPECT_GT(header.width, 0);
    EXPECT_GT(header.height, 0);
    EXPECT_GT(header.viewBox[2], 0);
    EXPECT_GT(header.viewBox[3], 0);
    return header;
}

// A PNG starts with an 8-byte signature, then the length and type of its IHDR chunk, 4 bytes each,
// so the width is at byte 16 and the height at byte 20. Returns false for a file shorter than 24
// bytes or without the letters PNG. The sizes are meaningful only when it returns true.
bool PngSize(const fs::path& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
    // PNG integers are big-endian. The unsigned bytes keep values from 0x80 up from turning
    // negative before the shift.
    auto be32 = [&](std::size_t at) {
        return static_cast<int>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return head[1] == 'P' && head[2] == 'N' && head[3] == 'G';
}

using Polygon = std::vector<std::array<double, 2>>;

Polygon ReadPolygon(const json& points) {
    Polygon out;
    for (const auto& p : points) out.push_back({p.at(0).get<double>(), p.at(1).get<double>()});
    return out;
}

// Cross product of the two edges that meet at vertex i + 1, wrapping round at the end. With y
// pointing up it is positive for a left turn: (0,0), (1,0), (1,1) gives 1 * 1 - 0 * 0 = 1.
double Cross(const Polygon& poly, std::size_t i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    const auto& c = poly[(i + 2) % poly.size()];
    return (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
}

} // namespace

TEST(ArtManifest, EverySvgHasAnEntryWhosePivotAndScaleComeFromItsViewBox) {
    const auto sources = SvgSources();
    ASSERT_FALSE(sources.empty());
    for (const auto& [name, path] : sources) {
        SCOPED_TRACE(name);
        // Has to stop the test here, because operator[] on a const JSON object requires the key to
        // exist.
        ASSERT_TRUE(Sprites().contains(name)) << "no manifest entry for " << path;
        const json& e = Sprites()[name];
        const std::string text = ReadText(path);
        // rsvg must not need fonts or pictures from elsewhere.
        EXPECT_EQ(text.find("<text"), std::string::npos);
        EXPECT_EQ(text.find("<image"), std::string::npos);
        EXPECT_EQ(text.find("data:"), std::string::npos);

        const SvgHeader h = ReadHeader(text);
        const auto [minX, minY, boxW, boxH] = h.viewBox;
        // 100 drawing units make one world unit. A box 130 wide drawn 260 pixels wide gives 100 *
        // 260 / 130 = 200 pixels per unit, and so a world width of 260 / 200 = 1.3.
        const double ppu = 100.0 * h.width / boxW;
        EXPECT_EQ(e.at("file").get<std::string>(), "art/" + name + ".png");
        EXPECT_NEAR(e.at("ppu").get<double>(), ppu, 1e-6);
        EXPECT_NEAR(100.0 * h.height / boxH, ppu, 1e-6) << "x and y scales differ";
        EXPECT_EQ(e.at("pixels").at(0).get<double>(), h.width);
        EXPECT_EQ(e.at("pixels").at(1).get<double>(), h.height);
        EXPECT_NEAR(e.at("size").at(0).get<double>(), h.width / ppu, 1e-5);
        EXPECT_NEAR(e.at("size").at(1).get<double>(), h.height / ppu, 1e-5);
        // The pivot is the drawing's origin as a fraction of the picture. With min x -65 and width
        // 130 it is 65 / 130 = 0.5, the middle.
        EXPECT_NEAR(e.at("pivot").at(0).get<double>(), -minX / boxW, 1e-5);
        // SVG y runs down while the pivot counts from the bottom edge, so min y 0 gives 1, the top
        // edge.
        EXPECT_NEAR(e.at("pivot").at(1).get<double>(), (boxH + minY) / boxH, 1e-5);
        // Holds only if the drawing's origin lies inside its viewBox.
        for (const auto& v : e.at("pivot")) {
            EXPECT_GE(v.get<double>(), 0.0);
            EXPECT_LE(v.get<double>(), 1.0);
        }
        EXPECT_EQ(e.at("kind").get<std::string>(), path.parent_path().filename() == "ui" ? "ui" : "world");
    }
    // The reverse direction: an entry left behind after its drawing was removed or renamed fails
    // here.
    for (const auto& [name, entry] : Sprites().items()) EXPECT_TRUE(sources.contains(name)) << name << " has no SVG";
}

TEST(ArtManifest, EveryEntryHasARenderedPngOfItsSize) {
    for (const auto& [name, e] : Sprites().items()) {
        SCOPED_TRACE(name);
        int width = 0, height = 0;
        // Sizes are compared only once the header was read, otherwise both would still be 0.
        ASSERT_TRUE(PngSize(fs::path(ZIBBO_ASSET_DIR) / e.at("file").get<std::string>(), width, height));
        EXPECT_EQ(width, e.at("pixels").at(0).get<int>());
        EXPECT_EQ(height, e.at("pixels").at(1).get<int>());
    }
}

TEST(ArtManifest, WorldArtIsTwiceTheReferenceResolutionExceptTheSky) {
    // The sky has a quarter of the pixels per unit of the other sprites, user interface art
    // included.
    for (const auto& [name, e] : Sprites().items())
        EXPECT_EQ(e.at("ppu").get<double>(), name == "sky" ? 50.0 : 200.0) << name;
}

TEST(ArtManifest, PiecesShareOneConvexCounterClockwiseColliderHangingFromTheTopCentre) {
    const json& basic = Sprites().at("zibbo_basic");
    const json& heavy = Sprites().at("zibbo_heavy");
    // With equal outlines, pivots and pixel sizes, measuring the basic piece below covers the
    // heavy one too.
    EXPECT_EQ(basic.at("polygons"), heavy.at("polygons"));
    EXPECT_EQ(basic.at("pivot"), heavy.at("pivot"));
    EXPECT_EQ(basic.at("pixels"), heavy.at("pixels"));

    // Starts outside any real coordinate, so the first point replaces all four. The extents are
    // taken over all polygons together, not one by one.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    const double w = basic.at("size").at(0).get<double>(), h = basic.at("size").at(1).get<double>();
    const double px = basic.at("pivot").at(0).get<double>(), py = basic.at("pivot").at(1).get<double>();
    for (const auto& points : basic.at("polygons")) {
        const Polygon poly = ReadPolygon(points);
        ASSERT_GE(poly.size(), 3u);
        EXPECT_LE(poly.size(), 8u);
        // A positive turn at each corner means convex and counter-clockwise. The small margin also
        // rejects corners that lie on a straight line.
        for (std::size_t i = 0; i < poly.size(); ++i) EXPECT_GT(Cross(poly, i), 1e-4) << "corner " << i;
        for (const auto& [x, y] : poly) {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            // inside the picture
            EXPECT_GE(x, -px * w);
            // Collider points are measured from the pivot, so the picture reaches from -px * w to
            // (1 - px) * w. With a pivot of 0.5 and a width of 1.3 that is -0.65 to 0.65.
            EXPECT_LE(x, (1 - px) * w);
            EXPECT_GE(y, -py * h);
            EXPECT_LE(y, (1 - py) * h);
        }
    }
    // about 1.3 x 1.0, centred under the pivot, the top edge through it
    EXPECT_NEAR(maxX - minX, 1.3, 0.05);
    EXPECT_NEAR(maxY - minY, 1.0, 0.02);
    // Left and right extents cancel out only if the outline is centred on the pivot.
    EXPECT_NEAR(minX + maxX, 0.0, 1e-9);
    EXPECT_NEAR(maxY, 0.0, 1e-9);
}
