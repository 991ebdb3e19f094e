// The skeleton files in data/anim against the rules the game relies on: they load, name only
// sprites of the manifest, loops close, each turn ends in the pose its next loop starts with,
// the piece holder never moves, the sweat vanishes and the cloth visibly bounces. Poses are
// evaluated here by the rules written in each file's "_format".
#include "engine/anim/SkeletonData.h"

#include "engine/storage/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A missing file reads as empty text, which the JSON parse then reports.
std::string ReadText(const fs::path& path) { return engine::Files::ReadAll(path).value_or(""); }

const json& Skeleton(const std::string& name) {
    // Inserting into a std::map leaves references to its elements valid, so a skeleton returned
    // earlier can still be used after another one is loaded.
    static std::map<std::string, json> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, json::parse(ReadText(fs::path(ZIBBO_SOURCE_DIR) / "data/anim" / (name + ".json"))))
                 .first;
    return it->second;
}

const json& Sprites() {
    static const json doc = json::parse(ReadText(fs::path(ZIBBO_SOURCE_DIR) / "data/art/sprites.json"));
    return doc.at("sprites");
}

// Linear keys [[t, v...]], holding the first and last values outside them.
std::vector<double> Sample(const json& keys, double t) {
    // The first key decides how many values are read from all keys, so the list must not be empty
    // and later keys must be at least as long.
    const std::size_t width = keys.front().size() - 1;
    auto values = [&](const json& key) {
        std::vector<double> v;
        for (std::size_t i = 1; i <= width; ++i) v.push_back(key[i].get<double>());
        return v;
    };
    // Also covers a track whose first key comes later than 0: its value holds from the start.
    if (t <= keys.front()[0].get<double>()) return values(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const double t0 = keys[i - 1][0].get<double>(), t1 = keys[i][0].get<double>();
        if (t > t1) continue;
        // Keys [0, 0] and [0.5, 90] sampled at 0.25 give f = 0.5 and the value 45. The guard
        // avoids dividing by zero for two keys at the same time. Exactly at such a time the
        // earlier key wins, since its segment is found first.
        const double f = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0;
        auto a = values(keys[i - 1]), b = values(keys[i]);
        for (std::size_t k = 0; k < width; ++k) a[k] += (b[k] - a[k]) * f;
        return a;
    }
    return values(keys.back());
}

struct Affine {
    // (a, b) is where the x axis ends up, (c, d) the y axis, and (x, y) the origin. The defaults
    // are the identity.
    double a = 1, b = 0, c = 0, d = 1, x = 0, y = 0; // column-major 2 x 3
    // The right-hand transform applies first, so a bone's world matrix is parent * local.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.x + c * o.y + x, b * o.x + d * o.y + y};
    }
};

// One bone's local values: setup plus the animation's offsets.
struct Local {
    double x, y, rotation, scaleX, scaleY;
};

// All four maps are keyed by name, the first two by bone and the last two by slot.
struct Pose {
    std::map<std::string, Local> local;
    std::map<std::string, Affine> world;
    std::map<std::string, std::string> sprite;
    std::map<std::string, double> alpha;
};

// An empty animation name gives the setup pose. Bones are handled in file order and look up their
// parent's finished world matrix, so a parent must be listed before its children; otherwise at()
// throws.
Pose Evaluate(const json& skel, const std::string& animation, double t) {
    // Lives as long as the function because anim may refer to it.
    const json none = json::object();
    const json& anim = animation.empty() ? none : skel.at("animations").at(animation);
    Pose pose;
    for (const json& bone : skel.at("bones")) {
        const std::string name = bone.at("name");
        Local l{bone.value("x", 0.0), bone.value("y", 0.0), bone.value("rotation", 0.0), bone.value("scaleX", 1.0),
                bone.value("scaleY", 1.0)};
        if (anim.contains("bones") && anim["bones"].contains(name)) {
            const json& tracks = anim["bones"][name];
            // Rotation and translation are added to the setup values while scale multiplies them,
            // so a track that is absent leaves the setup value as it is.
            if (tracks.contains("rotate")) l.rotation += Sample(tracks["rotate"], t)[0];
            if (tracks.contains("translate")) {
                auto v = Sample(tracks["translate"], t);
                l.x += v[0], l.y += v[1];
            }
            if (tracks.contains("scale")) {
                auto v = Sample(tracks["scale"], t);
                l.scaleX *= v[0], l.scaleY *= v[1];
            }
        }
        const double r = l.rotation * std::numbers::pi / 180.0;
        // Scale first, then rotation, then translation. Without rotation, a is simply the x scale.
        const Affine m{std::cos(r) * l.scaleX, std::sin(r) * l.scaleX, -std::sin(r) * l.scaleY, std::cos(r) * l.scaleY,
                       l.x, l.y};
        pose.local[name] = l;
        pose.world[name] = bone.at("parent").is_null() ? m : pose.world.at(bone["parent"].get<std::string>()) * m;
    }
    for (const json& slot : skel.at("slots")) {
        const std::string name = slot.at("name");
        pose.sprite[name] = slot.at("sprite").is_null() ? "" : slot["sprite"].get<std::string>();
        pose.alpha[name] = slot.value("alpha", 1.0);
        if (!anim.contains("slots") || !anim["slots"].contains(name)) continue;
        const json& tracks = anim["slots"][name];
        // Opacity replaces the setup value instead of combining with it, so a slot with setup
        // opacity 0 can still appear.
        if (tracks.contains("alpha")) pose.alpha[name] = Sample(tracks["alpha"], t)[0];
        if (tracks.contains("sprite")) {
            // Sprites switch in steps: the last key at or before t counts, and the first key also
            // holds for times before it.
            const json* current = &tracks["sprite"].front();
            for (const json& key : tracks["sprite"])
                if (key[0].get<double>() <= t) current = &key;
            pose.sprite[name] = (*current)[1].is_null() ? "" : (*current)[1].get<std::string>();
        }
    }
    return pose;
}

double Duration(const std::string& skel, const std::string& animation) {
    return Skeleton(skel).at("animations").at(animation).at("duration").get<double>();
}

// Same pose: every bone's local values (rotations modulo 360), sprites and opacities.
void ExpectSamePose(const Pose& a, const Pose& b) {
    for (const auto& [name, l] : a.local) {
        SCOPED_TRACE(name);
        const Local& m = b.local.at(name);
        EXPECT_NEAR(l.x, m.x, 1e-4);
        EXPECT_NEAR(l.y, m.y, 1e-4);
        // remainder gives the nearest distance to a full turn, so 359 and -1 degrees differ by 0.
        EXPECT_NEAR(std::remainder(l.rotation - m.rotation, 360.0), 0.0, 1e-3);
        EXPECT_NEAR(l.scaleX, m.scaleX, 1e-4);
        EXPECT_NEAR(l.scaleY, m.scaleY, 1e-4);
    }
    EXPECT_EQ(a.sprite, b.sprite);
    for (const auto& [name, alpha] : a.alpha) EXPECT_NEAR(alpha, b.alpha.at(name), 1e-4) << name;
}

// The point `length` along a bone's x axis, in skeleton space.
std::array<double, 2> Along(const Pose& pose, const std::string& bone, double length) {
    // The point (length, 0) in the bone's own space, so the y axis terms c and d drop out. A
    // negative length goes backwards from the bone's origin.
    const Affine& m = pose.world.at(bone);
    return {m.a * length + m.x, m.b * length + m.y};
}

// Must list the complete set of animations per skeleton, since the loading test also compares the
// counts.
const std::map<std::string, std::vector<std::string>> kAnimations{
    {"fox", {"in_fox_flying_right", "in_fox_flying_left", "in_fox_flying_right_turn", "in_fox_flying_left_turn"}},
    {"sweat", {"animation"}},
    {"cloth", {"ob_fabric_idle", "ob_fabric_bounce", "ob_fabric_gameover"}},
};

} // namespace

TEST(SkeletonFiles, LoadInTheEngineWithTheAnimationsTheGameNames) {
    for (const auto& [skel, names] : kAnimations) {
        SCOPED_TRACE(skel);
        std::string error;
        // The JSON goes through the engine's own parser here, while the other tests use only the
        // evaluation in this file.
        auto data = engine::SkeletonData::Parse(Skeleton(skel).dump(), error);
        ASSERT_TRUE(data) << error;
        for (const auto& name : names) EXPECT_TRUE(data->FindAnimation(name)) << name;
        // Together with the lookups above, an equal count rules out an animation that is missing
        // from the list.
        EXPECT_EQ(data->animations.size(), names.size());
    }
}

TEST(SkeletonFiles, NameOnlyManifestSpritesAndKeepKeysInsideTheirAnimation) {
    for (const auto& [skel, names] : kAnimations) {
        SCOPED_TRACE(skel);
        const json& s = Skeleton(skel);
        for (const json& slot : s.at("slots"))
            if (!slot.at("sprite").is_null()) {
                EXPECT_TRUE(Sprites().contains(slot["sprite"])) << slot["sprite"];
            }
        for (const auto& [name, anim] : s.at("animations").items()) {
            const double duration = anim.at("duration").get<double>();
            for (const auto& group : {"bones", "slots"}) {
                if (!anim.contains(group)) continue;
                for (const auto& [target, tracks] : anim[group].items())
                    for (const auto& [kind, keys] : tracks.items()) {
                        SCOPED_TRACE(name + "/" + target + "/" + kind);
                        double last = 0;
                        for (const json& key : keys) {
                            const double t = key.at(0).get<double>();
                            // Times may repeat but not go back. Sample and the sprite lookup both
                            // search the keys in order and depend on this.
                            EXPECT_GE(t, last);
                            EXPECT_LE(t, duration + 1e-9);
                            last = t;
                            if (kind == "sprite" && !key.at(1).is_null()) {
                                EXPECT_TRUE(Sprites().contains(key[1])) << key[1];
                            }
                        }
                    }
            }
        }
    }
}

TEST(SkeletonFiles, LoopsEndInThePoseTheyStartWith) {
    for (const auto& [skel, animation] : std::vector<std::pair<std::string, std::string>>{
             {"fox", "in_fox_flying_right"}, {"fox", "in_fox_flying_left"}, {"cloth", "ob_fabric_idle"}}) {
        SCOPED_TRACE(animation);
        // A difference between time 0 and the full duration would show as a jump at each repeat.
        ExpectSamePose(Evaluate(Skeleton(skel), animation, 0),
                       Evaluate(Skeleton(skel), animation, Duration(skel, animation)));
    }
}

TEST(SkeletonFiles, EachTurnFlipsTheFoxAndEndsInThePoseOfTheFollowingLoop) {
    struct Case {
        std::string turn, before, after;
        // Expected x scale of the root, 1 facing right and -1 facing left.
        double fromScaleX, toScaleX;
    };
    for (const auto& c : {Case{"in_fox_flying_right_turn", "in_fox_flying_right", "in_fox_flying_left", 1, -1},
                          Case{"in_fox_flying_left_turn", "in_fox_flying_left", "in_fox_flying_right", -1, 1}}) {
        SCOPED_TRACE(c.turn);
        const json& fox = Skeleton("fox");
        const double d = Duration("fox", c.turn);
        EXPECT_GE(d, 0.35);
        EXPECT_LE(d, 0.55);
        // The turn has to join on at both ends, with the loop that follows and with the one it
        // interrupts, or the fox would jump at the change.
        ExpectSamePose(Evaluate(fox, c.turn, d), Evaluate(fox, c.after, 0));
        ExpectSamePose(Evaluate(fox, c.turn, 0), Evaluate(fox, c.before, 0));
        // The root's a holds cos(rotation) * scaleX, so its sign tells which way the fox faces.
        EXPECT_NEAR(Evaluate(fox, c.turn, 0).world.at("root").a, c.fromScaleX, 1e-6);
        EXPECT_NEAR(Evaluate(fox, c.turn, d).world.at("root").a, c.toScaleX, 1e-6);
        double thinnest = 1;
        // 41 samples including both ends. An even change from 1 to -1 would reach 0 at i = 20. A
        // turn that switched sign without shrinking would stay near 1 and fail.
        for (int i = 0; i <= 40; ++i) thinnest = std::min(thinnest, std::abs(Evaluate(fox, c.turn, d * i / 40).world.at("root").a));
        EXPECT_LT(thinnest, 0.05) << "the fox must pass edge-on while it turns";
    }
}

TEST(SkeletonFiles, FlyingLeftIsTheMirroredFlightAndTheHolderNeverMoves) {
    const json& fox = Skeleton("fox");
    const Affine setup = Evaluate(fox, "", 0).world.at("holder");
    // Mirroring turns x into -x, so only exactly 0 stays in place. This is why the comparison
    // allows no tolerance.
    EXPECT_EQ(setup.x, 0.0) << "a holder off the mirror axis would jump when the fox turns";
    for (const auto& [name, anim] : fox.at("animations").items()) {
        const double d = anim.at("duration").get<double>();
        for (int i = 0; i <= 24; ++i) {
            // Covers the turns as well as the loops, at 25 evenly spaced times.
            const Pose p = Evaluate(fox, name, d * i / 24);
            EXPECT_NEAR(p.world.at("holder").x, setup.x, 1e-9) << name;
            EXPECT_NEAR(p.world.at("holder").y, setup.y, 1e-9) << name;
            if (name == "in_fox_flying_left") {
                // Only the loops have a fixed direction. During a turn the sign changes, so it is
                // not checked there.
                EXPECT_LT(p.world.at("root").a, 0);
            }
            if (name == "in_fox_flying_right") {
                EXPECT_GT(p.world.at("root").a, 0);
            }
        }
    }
}

TEST(SkeletonFiles, SweatPopsOutAndIsGoneAtTheEnd) {
    const json& sweat = Skeleton("sweat");
    const double d = Duration("sweat", "animation");
    EXPECT_NEAR(d, 0.6, 0.15);
    const Pose setup = Evaluate(sweat, "", 0), end = Evaluate(sweat, "animation", d);
    // Without slots the loop below would check nothing and still pass.
    ASSERT_GE(setup.alpha.size(), 2u);
    for (const auto& [slot, alpha] : setup.alpha) {
        EXPECT_EQ(alpha, 0.0) << slot << " shows before the effect plays";
        EXPECT_EQ(end.alpha.at(slot), 0.0) << slot << " still shows after the effect";
        // Invisible at both ends would also be true of an effect that never shows, so the highest
        // opacity over 31 samples must come close to full.
        double most = 0;
        for (int i = 0; i <= 30; ++i) most = std::max(most, Evaluate(sweat, "animation", d * i / 30).alpha.at(slot));
        EXPECT_GT(most, 0.9) << slot;
    }
}

TEST(SkeletonFiles, ClothIsFlatAtRestAndBouncesWithOneOvershoot) {
    const json& cloth = Skeleton("cloth");
    // Each half of the cloth is two panels long, 0.375 per panel.
    constexpr double kHalf = 0.75, kPanel = kHalf / 2; // the base of the tower: 1.5 wide, four panels
    // Middle of the fabric, where both chains meet: the end of fabric_l2 and of fabric_r2.
    auto middle = [&](const std::string& animation, double t) {
        const Pose p = Evaluate(cloth, animation, t);
        // The left chain runs inwards along its x axis and the right one is followed backwards,
        // hence the opposite signs. At rest both reach x = 0.
        auto l = Along(p, "fabric_l2", kPanel), r = Along(p, "fabric_r2", -kPanel);
        // These checks run on each call, so sampling the height also proves that the seam holds at
        // all the sampled times. The height of the left end can then stand for both.
        EXPECT_NEAR(l[1], r[1], 1e-6) << "the two halves part in the middle";
        EXPECT_NEAR(l[0], -r[0], 1e-6);
        EXPECT_LT(r[0] - l[0], 0.12) << "a gap wider than the panels' overlap";
        return l[1];
    };
    const Pose setup = Evaluate(cloth, "", 0);
    // The outer ends sit at -0.75 and 0.75, the edges of the tower's base.
    EXPECT_NEAR(Along(setup, "fabric_l1", 0)[0], -kHalf, 1e-9);
    EXPECT_NEAR(Along(setup, "fabric_r1", 0)[0], kHalf, 1e-9);
    EXPECT_NEAR(middle("", 0), 0.0, 1e-9);

    struct Case {
        std::string animation;
        // The dip must go below the first value and the spring back must rise above the second, so
        // the movement is large enough to see.
        double deepest, highest; // bounds on the middle's lowest and highest point
    };
    for (const auto& c : {Case{"ob_fabric_bounce", -0.12, 0.02}, Case{"ob_fabric_gameover", -0.18, 0.03}}) {
        SCOPED_TRACE(c.animation);
        const double d = Duration("cloth", c.animation);
        // Starting from 0, the rest line, means an animation that never leaves it keeps both at 0
        // and fails.
        double low = 0, high = 0, lowAt = 0, highAt = 0;
        for (int i = 0; i <= 100; ++i) {
            const double t = d * i / 100, y = middle(c.animation, t);
            // Strict comparison keeps the first time at which an extreme is reached.
            if (y < low) low = y, lowAt = t;
            if (y > high) high = y, highAt = t;
        }
        EXPECT_LT(low, c.deepest);
        EXPECT_GT(high, c.highest);
        EXPECT_LT(lowAt, highAt) << "dips first, then springs back past the rest line";
        // The idle loop can then follow without a visible step.
        EXPECT_NEAR(middle(c.animation, d), middle("ob_fabric_idle", 0), 1e-9) << "ends where the idle loop starts";
    }
    // Starts at the rest line and takes the lowest of 41 samples. Only the dip is limited here,
    // not the rise.
    double idleLow = 0;
    for (int i = 0; i <= 40; ++i) idleLow = std::min(idleLow, middle("ob_fabric_idle", Duration("cloth", "ob_fabric_idle") * i / 40));
    EXPECT_GT(idleLow, -0.06) << "the idle sway should stay gentle: pieces rest on the line y = 0";
}
