#pragma once
// A whole game at its home screen, with the panels of the play scene at hand, for the screens'
// scenario tests: they press the real buttons and read what happened from the trace.
#include "core/GameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/sdk/GameServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/UI.h"
#include "play/PlayScene.h"
#include "screens/GameOverUI.h"
#include "screens/HomePanel.h"
#include "screens/PauseUI.h"
#include "screens/PlayPanel.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Builds the services of a run with `client` as its game-services client (null: the shipped local
// one, keeping its file in the run's data folder).
inline ServiceChoices WithGameServices(std::unique_ptr<engine::GameServices> client) {
    ServiceChoices choices;
    choices.gameServices = std::move(client);
    return choices;
}

class ScreensGame {
public:
    // `choices`: the clients of this run in place of the shipped ones (a game-services client
    // signs in as the game starts).
    explicit ScreensGame(ServiceChoices choices = {}, const std::function<void(Options&)>& configure = {})
        : game(configure, std::move(choices)) {
        EXPECT_TRUE(game.RunToHome());
        // A player can act once the play scene has faded in.
        auto fadedIn = [this] {
            auto fades = game.EventsOf("fade");
            return !fades.empty() && fades.back()["phase"] == "in_end" &&
                   fades.back()["f"] >= game.EventsOf("PlayState").front()["f"];
        };
        EXPECT_TRUE(game.RunUntil(fadedIn, 2));
    }

    PlayScene& Play() { return PlayScene::Instance(); }
    HomePanel& Home() { return *Play().m_homePanel; }
    PauseUI& Pause() { return *Play().m_pauseUI; }
    GameOverUI& Result() { return *Play().m_gameOverUI; }

    // Presses the active button of that name as a tap would.
    void Press(const std::string& name) {
        EXPECT_TRUE(game.PressButton(name)) << "no active button " << name;
    }

    // START, then until the round runs.
    void StartRound() {
        Press("START");
        EXPECT_TRUE(game.RunUntil({{"ev", "PlayState"}, {"value", "PLAY"}}, 3));
        game.Frames(1); // the play panel's first frame
    }
    // A round with `score` landings that ends as a piece reaching the fall zone ends it, until
    // the result screen is shown.
    void EndRound(int score) {
        StartRound();
        for (int i = 0; i < score; ++i)
            Play().PlusScore();
        Play().SetPlayState(PlayState::GAMEOVER);
        EXPECT_TRUE(ShownWithin("result", 3));
    }
    bool ShownWithin(const std::string& panel, double seconds, bool shown = true) {
        return game.RunUntil({{"ev", "panel"}, {"name", panel}, {"shown", shown}}, seconds);
    }

    // Events recorded from index `from` on that match `pattern`.
    std::vector<nlohmann::json> Since(std::size_t from, const nlohmann::json& pattern) const {
        std::vector<nlohmann::json> out;
        for (std::size_t i = from; i < game.Events().size(); ++i)
            if (GameHarness::Matches(pattern, game.Events()[i])) out.push_back(game.Events()[i]);
        return out;
    }
    std::size_t Mark() const { return game.Events().size(); }

    GameHarness game;
};
