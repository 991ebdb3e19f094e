// The landing effects are drawn only: the bot playing from one seed leaves the same trace and the
// same pieces whether frames are drawn (--render, effects on) or not (effects off), while the
// drawn run really squashed, puffed, shook and sparkled, without undoing a mirroring.
#include "ScreensFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "play/LandingFeel.h"
#include "play/PlayScene.h"
#include "play/ZibboItem.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;

namespace {

struct Played {
    std::vector<json> events; // without screenshots and wall-clock fields
    std::vector<std::array<float, 3>> pieces;
    LandingFeel::Stats stats;
    bool hadFeel = false;
    bool mirroringKept = true;
    std::int64_t frames = 0;
};

std::unique_ptr<GameHarness> Bot(bool render) {
    return std::make_unique<GameHarness>([render](Options& o) {
        o.seed = 11;
        o.render = render;
        o.autoplay = true;
        o.autoplayAccuracy = 0.9f;
    });
}

// Plays until the drawn run has shown every kind of effect (or until `frames` frames when
// given) and reads what happened.
Played Play(bool render, std::int64_t frames = -1) {
    auto game = Bot(render); // a fresh leaderboard in the run's own data folder
    Played out;
    if (frames < 0) {
        auto allShown = [] {
            auto* feel = engine::GameObject::FindObjectOfType<LandingFeel>();
            return feel && feel->GetStats().squashes >= 5 && feel->GetStats().shakes > 0 &&
                   feel->GetStats().sparkles > 0;
        };
        EXPECT_TRUE(game->RunUntil(allShown, 120));
        game->Frames(30); // the effects play on for a while
    } else {
        game->Frames(static_cast<int>(frames - engine::Time::FrameCount()));
    }
    out.frames = engine::Time::FrameCount();
    for (json e : game->Events()) {
        if (e["ev"] == "screenshot" || e["f"].get<std::int64_t>() > out.frames) continue;
        e.erase("ms");
        out.events.push_back(std::move(e));
    }
    if (auto* list = PlayScene::Instance().ZibboItemList())
        for (ZibboItem* piece : *list) {
            auto p = piece->GetTransform().Position();
            out.pieces.push_back({p.x, p.y, piece->GetTransform().Rotation()});
            float flip = piece->m_spriteTr->LocalScale().x;
            if (std::abs(std::abs(flip) - 1.0f) > 1e-6f || piece->m_sr->GetTransform().Parent() != piece->m_spriteTr)
                out.mirroringKept = false;
        }
    if (auto* feel = engine::GameObject::FindObjectOfType<LandingFeel>()) {
        out.hadFeel = true;
        out.stats = feel->GetStats();
    }
    return out;
}

} // namespace

TEST(LandingFeel, EffectsChangeNoTraceEventAndNoPieceAndRunOnlyWhenFramesAreDrawn) {
    Played drawn = Play(true);
    Played plain = Play(false, drawn.frames);

    ASSERT_TRUE(drawn.hadFeel);
    EXPECT_FALSE(plain.hadFeel) << "headless without --render has no effects";
    EXPECT_GT(drawn.stats.squashes, 3);
    EXPECT_GT(drawn.stats.puffs, 3 * drawn.stats.squashes);
    EXPECT_GT(drawn.stats.sparkles, 0);
    EXPECT_EQ(drawn.stats.sparkles, drawn.stats.plusOnes);
    EXPECT_GT(drawn.stats.shakes, 0) << "no heavy landing in this round: choose another seed";
    EXPECT_TRUE(drawn.mirroringKept);

    ASSERT_EQ(drawn.events.size(), plain.events.size());
    for (std::size_t i = 0; i < drawn.events.size(); ++i) ASSERT_EQ(drawn.events[i], plain.events[i]) << "event " << i;
    EXPECT_GE(drawn.pieces.size(), 5u);
    EXPECT_EQ(drawn.pieces, plain.pieces);
}
