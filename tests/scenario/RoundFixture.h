#pragma once
// A round of the real game (physics, carrier, camera, ground) driven through GameHarness: start
// the round, tap when the fox is where a test wants the piece, and read the actors directly.
#include "support/GameHarness.h"

#include "core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "play/Ground.h"
#include "play/PlayCamera.h"
#include "play/PlayScene.h"
#include "play/Player.h"
#include "play/ZibboItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class RoundTest : public ::testing::Test {
protected:
    // A point of the reference screen clear of the panels' buttons.
    static constexpr float kTapX = 320, kTapY = 600;

    void SetUp() override { Boot(1); }

    void Boot(unsigned seed) {
        game.reset(); // one game at a time: the last one ends before the next starts
        game = std::make_unique<GameHarness>([seed](Options& o) { o.seed = seed; });
        ASSERT_TRUE(game->RunToHome());
    }

    PlayScene& Scene() { return *engine::GameObject::FindObjectOfType<PlayScene>(); }
    Player& Fox() { return *Scene().m_player; }
    PlayCamera& Cam() { return *Scene().m_playCamera; }
    Ground& Cloth() { return *Scene().m_ground; }
    float FoxX() { return Fox().GetTransform().Position().x; }
    float CamY() { return Cam().GetTransform().Position().y; }

    // HOME -> READY (the home panel's START button, as a player starts) -> PLAY. A home panel
    // without a working START fails the test: no round can start then.
    void StartRound() {
        ASSERT_TRUE(game->PressButton("START")) << "the home panel has no START to press";
        ASSERT_TRUE(game->RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 5, true));
    }

    // Runs until the fox holds a piece over world x (within half a frame's flight) and taps, so
    // that the piece is released from there in the next frame.
    bool ReleaseAt(float x, double maxSeconds = 20) {
        float half = Config::PLAYER_MOVE_SPEED / 120.0f + 1e-4f;
        bool ready = game->RunUntil(
            [&] { return Fox().CurrentZibbo() && !Fox().IsTurn() && std::abs(FoxX() - x) <= half; },
            maxSeconds);
        if (!ready) return false;
        game->Tap(kTapX, kTapY);
        game->Frames(1);
        return true;
    }

    // Releases at x and runs until that piece has landed.
    bool DropAndLand(float x) {
        std::size_t landings = game->EventsOf("landing").size();
        return ReleaseAt(x) && game->RunUntil([&] { return game->EventsOf("landing").size() > landings; }, 5);
    }

    // A piece from the carrier's template, not yet in the round's list.
    ZibboItem& MakePiece(engine::Vector3 at) {
        auto& object = engine::App::Current().Instantiate(Fox().m_zibboPf);
        object.GetTransform().SetPosition(at);
        return *object.GetComponent<ZibboItem>();
    }

    std::unique_ptr<GameHarness> game;
};
