// The pause screen: it freezes the round, its window moves on real time, CONTINUE lets the game
// run again only once the panel is off, a round pauses again as often as it likes, and RESTART
// leaves a frozen round for a fresh one.
#include "ScreensFixture.h"

#include "engine/core/App.h"
#include "engine/ui/RectTransform.h"
#include "screens/PopupCurve.h"

TEST(ScreensPause, PauseFreezesContinueResumesWhenThePanelIsOffAndPauseOpensAgain) {
    ScreensGame s;
    s.StartRound();
    PauseUI& pause = s.Pause();
    auto& window = *pause.m_pauseObj->GetComponent<engine::RectTransform>();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        std::size_t mark = s.Mark();
        s.Press("PAUSE");
        EXPECT_EQ(s.Since(mark, {{"ev", "button"}, {"panel", "play"}, {"name", "PAUSE"}}).size(), 1u);
        EXPECT_EQ(s.Play().GetPlayState(), PlayState::PAUSE);
        EXPECT_EQ(engine::Time::TimeScale(), 0);
        EXPECT_EQ(s.Since(mark, {{"ev", "panel"}, {"name", "pause"}, {"shown", true}}).size(), 1u);
        ASSERT_TRUE(pause.m_pauseObj->ActiveSelf());
        EXPECT_EQ(window.AnchoredPosition().y, PopupCurve::kHiddenY);

        // The window arrives on real time while the game's clock stands.
        const double frozen = engine::Time::GameTime();
        s.game.Seconds(0.4);
        EXPECT_EQ(window.AnchoredPosition().y, 0);
        EXPECT_EQ(engine::Time::GameTime(), frozen);

        mark = s.Mark();
        s.Press("CONTINUE");
        EXPECT_EQ(s.Play().GetPlayState(), PlayState::PLAY);
        s.game.Seconds(0.2);
        EXPECT_EQ(engine::Time::TimeScale(), 0) << "still frozen while the window slides away";
        EXPECT_LT(window.AnchoredPosition().y, 0);
        ASSERT_TRUE(s.ShownWithin("pause", 0.3, false));
        EXPECT_EQ(engine::Time::TimeScale(), 1);
        EXPECT_FALSE(pause.m_pauseObj->ActiveSelf());
        EXPECT_EQ(window.AnchoredPosition().y, PopupCurve::kHiddenY);
        s.game.Seconds(0.2);
        EXPECT_GT(engine::Time::GameTime(), frozen);
    }
}

TEST(ScreensPause, GoingToTheBackgroundWhileTheWindowSlidesAwayKeepsThePause) {
    ScreensGame s;
    s.StartRound();
    PauseUI& pause = s.Pause();
    s.Press("PAUSE");
    s.game.Seconds(0.4);
    s.Press("CONTINUE");
    s.game.Seconds(0.1);
    engine::App::Current().SetApplicationPaused(true);
    EXPECT_EQ(s.Play().GetPlayState(), PlayState::PAUSE);
    s.game.Seconds(1.0);
    EXPECT_TRUE(pause.m_pauseObj->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(pause.m_pauseObj->GetComponent<engine::RectTransform>()->AnchoredPosition().y, 0);
    s.Press("CONTINUE");
    s.game.Seconds(0.5);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(s.Play().GetPlayState(), PlayState::PLAY);
}

TEST(ScreensPause, RestartWhilePausedFadesOnRealTimeIntoAFreshRound) {
    ScreensGame s;
    s.StartRound();
    s.Play().PlusScore();
    s.Press("PAUSE");
    s.game.Seconds(0.4);
    std::size_t mark = s.Mark();
    const double pressed = s.game.Now();
    s.Press("RESTART");
    EXPECT_EQ(s.Since(mark, {{"ev", "fade"}, {"phase", "out_start"}}).size(), 1u);
    ASSERT_TRUE(s.game.RunUntil({{"ev", "PlayState"}, {"value", "HOME"}}, 3));
    EXPECT_LT(s.game.Now() - pressed, 1.0) << "the fade does not wait for game time";
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(s.Since(mark, {{"ev", "panel"}, {"name", "pause"}, {"shown", false}}).size(), 1u);
    // The new round starts as every round does.
    EXPECT_EQ(s.Since(mark, {{"ev", "panel"}, {"name", "home"}, {"shown", true}}).size(), 1u);
    s.StartRound();
    auto scores = s.Since(mark, {{"ev", "text"}, {"target", "score"}});
    ASSERT_FALSE(scores.empty());
    EXPECT_EQ(scores.back()["value"], "0");
}

// The window's buttons, plates and shadows included, sit inside the stitched seam and below the
// ribbon's hem of the window art (ui_panel_small: the hem 96 and the seam 37 from the window's
// top and bottom edges, 30 from its sides), clear of each other.
TEST(ScreensPause, TheButtonsFitInsideTheWindowsSeam) {
    ScreensGame s;
    s.StartRound();
    s.Press("PAUSE");
    s.game.Seconds(0.5);
    auto& window = *s.Pause().m_pauseObj->GetComponent<engine::RectTransform>();
    engine::Rect w = window.CanvasRect();
    std::vector<engine::Rect> plates;
    for (const char* name : {"CONTINUE", "RESTART"}) {
        engine::Button* button = engine::UI::FindActiveButton(name);
        ASSERT_NE(button, nullptr) << name;
        engine::Rect b = button->GetGameObject().GetComponent<engine::RectTransform>()->CanvasRect();
        EXPECT_GE(b.x, w.x + 30) << name;
        EXPECT_LE(b.XMax(), w.XMax() - 30) << name;
        EXPECT_GE(b.y, w.y + 37 + 10) << name;
        EXPECT_LE(b.YMax(), w.YMax() - 96 - 10) << name;
        plates.push_back(b);
    }
    EXPECT_LE(plates[1].YMax() + 10, plates[0].y) << "RESTART under CONTINUE with a gap";
}
